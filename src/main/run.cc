#include "main/run.h"

#include <utility>
#include <variant>

#include "account/account_commands.h"
#include "lists/list_commands.h"
#include "main/terminal_per_id_observer.h"
#include "service/api_client.h"
#include "tasks/task_commands.h"

namespace tavrin {
namespace {

Result<JsonValue> run_with_api(ApiClient& api, const Command& command) {
  struct Dispatch {
    ApiClient& api;
    PerIdObserver& per_id;
    Result<JsonValue> operator()(const Lists&) { return run_lists(api); }
    Result<JsonValue> operator()(const CreateList& c) { return run_create_list(api, c); }
    Result<JsonValue> operator()(const RenameList& c) { return run_rename_list(api, c); }
    Result<JsonValue> operator()(const DeleteList& c) { return run_delete_list(api, c); }
    Result<JsonValue> operator()(const Items& c) { return run_items(api, c); }
    Result<JsonValue> operator()(const Item& c) { return run_item(api, c); }
    Result<JsonValue> operator()(const Add& c) { return run_add(api, c); }
    Result<JsonValue> operator()(const Edit& c) { return run_edit(api, c); }
    Result<JsonValue> operator()(const Check& c) { return run_check(api, c, per_id); }
    Result<JsonValue> operator()(const Uncheck& c) { return run_uncheck(api, c, per_id); }
    Result<JsonValue> operator()(const Delete& c) { return run_delete(api, c, per_id); }
    // The account commands never reach here; run() sends them on first.
    Result<JsonValue> operator()(const Login&) { return CliError("login needs no API client"); }
    Result<JsonValue> operator()(const Logout&) { return CliError("logout needs no API client"); }
    Result<JsonValue> operator()(const Whoami&) { return CliError("whoami needs no API client"); }
  };
  TerminalPerIdObserver per_id;
  return std::visit(Dispatch{api, per_id}, command);
}

}  // namespace

Result<JsonValue> run(Args args) {
  if (const auto* login = std::get_if<Login>(&args.command)) return run_login(args, *login);
  if (std::holds_alternative<Logout>(args.command)) return run_logout(args);
  if (std::holds_alternative<Whoami>(args.command)) return run_whoami(args);

  Result<ApiClient> api = open_api_client(args);
  if (!api) return std::move(api).error();
  return run_with_api(*api, args.command);
}

}  // namespace tavrin
