#include "main/run.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "account/account_commands.h"
#include "lists/list_commands.h"
#include "main/slow_reply_line.h"
#include "main/terminal_per_id_observer.h"
#include "platform/platform.h"
#include "service/api_client.h"
#include "service/http_trace.h"
#include "service/tls_roots.h"
#include "tasks/task_commands.h"

namespace tavrin {
namespace {

// A value a command made is printed from that value.
Result<PrintableJson> as_printable(Result<JsonValue> result) {
  if (!result) return std::move(result).error();
  return PrintableJson(std::move(*result));
}

Result<PrintableJson> run_with_api(ApiClient& api, const Command& command) {
  struct Dispatch {
    ApiClient& api;
    PerIdObserver& per_id;
    Result<PrintableJson> operator()(const Lists&) { return as_printable(run_lists(api)); }
    Result<PrintableJson> operator()(const CreateList& c) {
      return as_printable(run_create_list(api, c));
    }
    Result<PrintableJson> operator()(const RenameList& c) {
      return as_printable(run_rename_list(api, c));
    }
    Result<PrintableJson> operator()(const DeleteList& c) {
      return as_printable(run_delete_list(api, c));
    }
    Result<PrintableJson> operator()(const Items& c) { return run_items(api, c); }
    Result<PrintableJson> operator()(const Item& c) { return run_item(api, c); }
    Result<PrintableJson> operator()(const Add& c) { return as_printable(run_add(api, c)); }
    Result<PrintableJson> operator()(const Edit& c) { return as_printable(run_edit(api, c)); }
    Result<PrintableJson> operator()(const Check& c) {
      return as_printable(run_check(api, c, per_id));
    }
    Result<PrintableJson> operator()(const Uncheck& c) {
      return as_printable(run_uncheck(api, c, per_id));
    }
    Result<PrintableJson> operator()(const Delete& c) {
      return as_printable(run_delete(api, c, per_id));
    }
    // The account commands never reach here; run() sends them on first.
    Result<PrintableJson> operator()(const Login&) { return CliError("login needs no API client"); }
    Result<PrintableJson> operator()(const Logout&) {
      return CliError("logout needs no API client");
    }
    Result<PrintableJson> operator()(const Whoami&) {
      return CliError("whoami needs no API client");
    }
  };
  TerminalPerIdObserver per_id;
  SlowReplyLine slow_reply(per_id);
  api.set_progress_listener([&slow_reply](std::uint64_t bytes) { slow_reply.received(bytes); });
  Result<PrintableJson> result = std::visit(Dispatch{api, per_id}, command);
  api.set_progress_listener(nullptr);
  return result;
}

// TAVRIN_DEBUG holds words separated by commas; "http" traces each exchange
// on standard error, for support.
bool wants_http_trace() {
  const auto value = platform::environment_variable("TAVRIN_DEBUG");
  if (!value) return false;
  std::string_view words = *value;
  while (true) {
    const std::size_t comma = words.find(',');
    if (words.substr(0, comma) == "http") return true;
    if (comma == std::string_view::npos) return false;
    words.remove_prefix(comma + 1);
  }
}

}  // namespace

Result<PrintableJson> run(Args args) {
  // Before anything (login's hashing included) can start the TLS library with
  // the system's configuration file.
  prepare_tls_library();
  if (wants_http_trace()) {
    set_http_trace_sink([](std::string_view line) {
      (void)platform::write_standard_error(std::string(line) + "\n");
    });
  }
  if (const auto* login = std::get_if<Login>(&args.command)) {
    return as_printable(run_login(args, *login));
  }
  if (std::holds_alternative<Logout>(args.command)) return as_printable(run_logout(args));
  if (std::holds_alternative<Whoami>(args.command)) return as_printable(run_whoami(args));

  Result<ApiClient> api = open_api_client(args);
  if (!api) return std::move(api).error();
  return run_with_api(*api, args.command);
}

}  // namespace tavrin
