/*
 * Table tests for three address rules. check_server_address trims blanks (Unicode ones included)
 * and final slashes, then accepts https or a plain-http local address without rewriting anything
 * else. site_address drops one final, exactly matching "/api". check_api_path accepts only
 * relative paths into the task and list collections.
 */
#include "service/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// The single refusal message shared by every rejected server address below.
constexpr const char* kRefused = "--server must use HTTPS or a local development address";

struct CheckCase {
  const char* name;
  std::string raw;
  // On success the trimmed address is compared; on failure, the message.
  std::string expected;  // the checked address, or the message
  bool ok;
};

TEST(CheckServerAddress, TrimsBlanksAndFinalSlashesThenAppliesTheRule) {
  const CheckCase cases[] = {
      {"blanks and slashes", "  https://host/api//  ", "https://host/api", true},
      {"many final slashes", "https://host/api///", "https://host/api", true},
      {"unicode blanks", "\u2003http://localhost:8000/api/\u00a0", "http://localhost:8000/api",
       true},
      {"nothing re-written", "https://HOST/A%20b", "https://HOST/A%20b", true},
      {"loopback out of range port", "http://localhost:99999", "http://localhost:99999", true},
      {"plain http elsewhere", "http://10.0.0.5:8000", kRefused, false},
      {"upper-case scheme", "HTTPS://host", kRefused, false},
      {"empty", "", kRefused, false},
      {"blanks only", "   ", kRefused, false},
      {"slashes only", "///", kRefused, false},
      {"scheme then slashes", "https:///", kRefused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = check_server_address(c.raw);
    // ASSERT, not EXPECT, so the next line never reads the value of a failed result.
    ASSERT_EQ(got.ok(), c.ok);
    EXPECT_EQ(got.ok() ? *got : got.error().message, c.expected);
  }
}

struct SiteCase {
  const char* name;
  std::string checked;
  std::string site;
};

TEST(SiteAddress, RemovesOneFinalApiMatchedExactly) {
  // "/API" and "myapi" stay because only the whole lower-case segment "api" at the very end is
  // removed, and only once ("/api/api" keeps one).
  const SiteCase cases[] = {
      {"api path", "https://host/api", "https://host"},
      {"no path", "https://host", "https://host"},
      {"nested api", "https://host/svc/api", "https://host/svc"},
      {"upper-case api kept", "https://host/API", "https://host/API"},
      {"only one removed", "https://host/api/api", "https://host/api"},
      {"api as a word's end kept", "https://host/myapi", "https://host/myapi"},
      {"loopback", "http://127.0.0.1:8000/api", "http://127.0.0.1:8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(site_address(c.checked), c.site);
  }
}

struct PathCase {
  const char* name;
  std::string path;
  bool allowed;
};

TEST(CheckApiPath, AllowsOnlyTaskAndListCollections) {
  const PathCase cases[] = {
      {"tasks", "todos/", true},
      {"lists", "categories/", true},
      {"query", "todos/?category=7", true},
      {"one list", "categories/12/", true},
      {"singular", "todo/", false},
      {"absolute", "/todos/", false},
      {"capitalised", "Todos/", false},
      {"no slash", "todos", false},
      {"climbing", "todos/../x", false},
      {"dots in a query value", "todos/?q=a..b", false},
      {"backslash", "categories/x\\y", false},
      {"another server", "todos/?next=https://x", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = check_api_path(c.path);
    EXPECT_EQ(got.ok(), c.allowed);
    if (!got.ok()) {
      // Every refusal carries this same message.
      EXPECT_EQ(got.error().message, "refused an API path outside Tavrin");
    }
  }
}

}  // namespace
}  // namespace tavrin
