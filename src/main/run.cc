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

// A value a command made is printed from that value; items and item hand over
// the answer's checked text instead.
Result<PrintableJson> printable(Result<JsonValue> result) {
  if (!result) return std::move(result).error();
  return PrintableJson(std::move(*result));
}
Result<PrintableJson> printable(Result<PrintableJson> result) { return result; }

// Opens the client for one of the service's commands and runs `handler` on it,
// with a line on the terminal while a reply is slow.
template <class Handler>
Result<PrintableJson> on_service(const Args& args, Handler handler) {
  Result<ApiClient> api =
      open_api_client(args.server, TokenSource{args.token_file, args.token_stdin}, args.scheme);
  if (!api) return std::move(api).error();
  TerminalPerIdObserver per_id;
  SlowReplyLine slow_reply(per_id);
  api->set_progress_listener([&slow_reply](std::uint64_t bytes) { slow_reply.received(bytes); });
  Result<PrintableJson> result = printable(handler(*api, per_id));
  api->set_progress_listener(nullptr);
  return result;
}

// Each command's handler, one row per command: std::visit does not compile
// while a command of the grammar has none. The account commands open what they
// need themselves; the others share the run's API client.
struct CommandHandlers {
  const Args& args;

  Result<PrintableJson> operator()(const Login& c) const { return printable(run_login(args, c)); }
  Result<PrintableJson> operator()(const Logout&) const { return printable(run_logout(args)); }
  Result<PrintableJson> operator()(const Whoami&) const { return printable(run_whoami(args)); }
  Result<PrintableJson> operator()(const Lists&) const {
    return on_service(args, [](ApiRequester& api, PerIdObserver&) { return run_lists(api); });
  }
  Result<PrintableJson> operator()(const CreateList& c) const {
    return on_service(args,
                      [&](ApiRequester& api, PerIdObserver&) { return run_create_list(api, c); });
  }
  Result<PrintableJson> operator()(const RenameList& c) const {
    return on_service(args,
                      [&](ApiRequester& api, PerIdObserver&) { return run_rename_list(api, c); });
  }
  Result<PrintableJson> operator()(const DeleteList& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) {
      return run_delete_list(api, c, terminal_consent());
    });
  }
  Result<PrintableJson> operator()(const Items& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_items(api, c); });
  }
  Result<PrintableJson> operator()(const Item& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_item(api, c); });
  }
  Result<PrintableJson> operator()(const Add& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_add(api, c); });
  }
  Result<PrintableJson> operator()(const Edit& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver&) { return run_edit(api, c); });
  }
  Result<PrintableJson> operator()(const Check& c) const {
    return on_service(
        args, [&](ApiRequester& api, PerIdObserver& per_id) { return run_check(api, c, per_id); });
  }
  Result<PrintableJson> operator()(const Uncheck& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver& per_id) {
      return run_uncheck(api, c, per_id);
    });
  }
  Result<PrintableJson> operator()(const Delete& c) const {
    return on_service(args, [&](ApiRequester& api, PerIdObserver& per_id) {
      return run_delete(api, c, terminal_consent(), per_id);
    });
  }
};

}  // namespace

Result<PrintableJson> run(Args args) {
  if (http_trace_wanted()) {
    set_http_trace_sink([](std::string_view line) {
      (void)platform::write_standard_error(std::string(line) + "\n");
    });
  }
  return std::visit(CommandHandlers{args}, args.command);
}

}  // namespace tavrin
