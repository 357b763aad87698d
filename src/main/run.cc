#include "main/run.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "account/account_commands.h"
#include "cli/deletion_consent.h"
#include "lists/list_commands.h"
#include "main/slow_reply_line.h"
#include "main/terminal_per_id_observer.h"
#include "platform/platform.h"
#include "service/api_client.h"
#include "service/http_trace.h"
#include "tasks/task_commands.h"

namespace tavrin {
namespace {

// Opens the client for one of the service's commands and runs `handler` on it,
// with a line on the terminal while a reply is slow.
template <class Handler>
Result<JsonValue> on_service(const Args& args, Handler handler) {
  Result<ApiClient> api = open_api_client(args);
  if (!api) return std::move(api).error();
  TerminalPerIdObserver per_id;
  SlowReplyLine slow_reply(per_id);
  api->set_progress_listener([&slow_reply](std::uint64_t bytes) { slow_reply.received(bytes); });
  Result<JsonValue> result = handler(*api, per_id);
  api->set_progress_listener(nullptr);
  return result;
}

// Each command's handler, one row per command: std::visit does not compile
// while a command of the grammar has none. The account commands open what they
// need themselves; the others share the run's API client.
struct CommandHandlers {
  const Args& args;

  Result<JsonValue> operator()(const Login& c) const { return run_login(args, c); }
  Result<JsonValue> operator()(const Logout&) const { return run_logout(args); }
  Result<JsonValue> operator()(const Whoami&) const { return run_whoami(args); }
  Result<JsonValue> operator()(const Lists&) const {
    return on_service(args, [](ApiRequester& api, PerIdObserver&) { return run_lists(api); });
  }
  Result<JsonValue> operator()(const CreateList& c) const {
    return on_service(args,
                      [&](ApiRequester& api, PerIdObserver&) { return run_create_list(api, c); });
  }
  Result<JsonValue> operator()(const RenameList& c) const {
    return on_service(args,
                      [&](ApiRequester& api, PerIdObserver&) { return run_rename_list(api, c); });
  }
  Result<JsonValue> operator()(const DeleteList& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) {
      return run_delete_list(api, c, terminal_consent());
    });
  }
  Result<JsonValue> operator()(const Items& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_items(api, c); });
  }
  Result<JsonValue> operator()(const Item& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_item(api, c); });
  }
  Result<JsonValue> operator()(const Add& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_add(api, c); });
  }
  Result<JsonValue> operator()(const Edit& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_edit(api, c); });
  }
  Result<JsonValue> operator()(const Check& c) const {
    return on_service(
        args, [&](ApiRequester& api, PerIdObserver& per_id) { return run_check(api, c, per_id); });
  }
  Result<JsonValue> operator()(const Uncheck& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver& per_id) {
      return run_uncheck(api, c, per_id);
    });
  }
  Result<JsonValue> operator()(const Delete& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver& per_id) {
      return run_delete(api, c, terminal_consent(), per_id);
    });
  }
};

}  // namespace

Result<JsonValue> run(Args args) {
  if (http_trace_wanted()) {
    set_http_trace_sink([](std::string_view line) {
      (void)platform::write_standard_error(std::string(line) + "\n");
    });
  }
  return std::visit(CommandHandlers{args}, args.command);
}

}  // namespace tavrin
