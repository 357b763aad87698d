#include <gtest/gtest.h>

#include <string>

#include "crypto_text.h"
#include "unit/dev_server/service_call.h"
#include "url_text.h"

namespace tavrin::dev {
namespace {

// The example of RFC 7636, appendix B.
constexpr const char* kVerifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
constexpr const char* kChallenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
constexpr const char* kCallback = "http://127.0.0.1:4711/callback";

std::string authorize_target(const std::string& redirect, const std::string& device = "Laptop",
                             const std::string& challenge = kChallenge) {
  return "/account/authorize/?redirect=" + percent_encode(redirect) +
         "&device=" + percent_encode(device) + "&app=list&challenge=" + challenge + "&state=st4te";
}

std::string location_of(const Reply& reply) {
  for (const auto& [name, value] : reply.headers) {
    if (name == "Location") return value;
  }
  return "";
}

// The code in a callback address "…/callback?code=…&state=…".
std::string code_in(const std::string& location) {
  const QueryPairs query = parse_query(location.substr(location.find('?') + 1));
  return query_value(query, "code").value_or("");
}

std::string exchange_body(const std::string& code, const std::string& verifier) {
  return R"({"code":")" + code + R"(","verifier":")" + verifier + R"("})";
}

TEST(SignIn, ChallengeIsTheBase64urlOfTheVerifiersDigest) {
  EXPECT_EQ(s256_challenge(kVerifier), kChallenge);
  EXPECT_EQ(base64url("\xff\xfe"), "__4");
  EXPECT_EQ(random_url_token(32).size(), 43u);
}

TEST(SignIn, PageSendsCodesOnlyToALoopbackCallback) {
  struct Case {
    const char* name;
    std::string redirect;
  };
  const Case cases[] = {
      {"other host", "http://evil.example:4711/callback"},
      {"localhost by name", "http://localhost:4711/callback"},
      {"https", "https://127.0.0.1:4711/callback"},
      {"no port", "http://127.0.0.1/callback"},
      {"port zero", "http://127.0.0.1:0/callback"},
      {"port out of range", "http://127.0.0.1:65536/callback"},
      {"other path", "http://127.0.0.1:4711/callback/x"},
      {"query", "http://127.0.0.1:4711/callback?next=x"},
      {"user info", "http://127.0.0.1:4711@evil.example/callback"},
  };
  Service service;
  service.sign_in().set_auto_approve(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(is_loopback_callback(c.redirect));
    const Reply reply = call(service, "GET", authorize_target(c.redirect), "", "");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(location_of(reply), "");
  }
  EXPECT_TRUE(is_loopback_callback("http://127.0.0.1:65535/callback"));
  EXPECT_EQ(call(service, "GET", authorize_target(kCallback, "x", "short"), "", "").status, 400);
}

TEST(SignIn, PageNamesTheDeviceSafelyAndTheDecisionReturnsToTheCallback) {
  Service service;
  const Reply page = call(service, "GET", authorize_target(kCallback, "<b>Kim's</b> PC"), "", "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("&lt;b&gt;Kim&#39;s&lt;/b&gt; PC"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("<b>"), std::string::npos);
  const std::string marker = "name=\"request\" value=\"";
  const std::size_t at = page.body.find(marker);
  ASSERT_NE(at, std::string::npos) << page.body;
  const std::string request = page.body.substr(
      at + marker.size(), page.body.find('"', at + marker.size()) - at - marker.size());

  const Reply denied =
      call(service, "POST", "/account/authorize/decision/", "request=" + request + "&decision=deny",
           "", "application/x-www-form-urlencoded");
  EXPECT_EQ(denied.status, 302);
  EXPECT_EQ(location_of(denied), std::string(kCallback) + "?error=access_denied&state=st4te");
  // A decision counts once.
  const Reply again =
      call(service, "POST", "/account/authorize/decision/",
           "request=" + request + "&decision=approve", "", "application/x-www-form-urlencoded");
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(location_of(again), "");
}

TEST(SignIn, CodeBuysOneTokenWithTheRightVerifierOnly) {
  Service service;
  service.sign_in().set_auto_approve(true);
  auto new_code = [&] {
    const Reply reply = call(service, "GET", authorize_target(kCallback), "", "");
    EXPECT_EQ(reply.status, 302);
    const std::string location = location_of(reply);
    EXPECT_TRUE(location.starts_with(std::string(kCallback) + "?code=")) << location;
    EXPECT_TRUE(location.ends_with("&state=st4te")) << location;
    return code_in(location);
  };

  const std::string code = new_code();
  const Reply issued = call(service, "POST", "/api/token/", exchange_body(code, kVerifier), "");
  ASSERT_EQ(issued.status, 200) << issued.body;
  const std::string token = json_of(issued).find("token")->as_string();
  EXPECT_EQ(call(service, "GET", "/api/whoami/", "", "Bearer " + token).body,
            R"({"email":"dev@example.com","username":"dev"})");
  EXPECT_EQ(call(service, "GET", "/api/todos/", "", "Token " + token).status, 200);

  struct Case {
    const char* name;
    std::string body;
    std::string answer;
  };
  const std::string wrong_first = new_code();
  const Case cases[] = {
      {"code used before", exchange_body(code, kVerifier), R"({"error":"invalid_grant"})"},
      {"wrong verifier", exchange_body(wrong_first, "not-the-verifier"),
       R"({"error":"invalid_grant"})"},
      {"right verifier after a wrong one", exchange_body(wrong_first, kVerifier),
       R"({"error":"invalid_grant"})"},
      {"code never issued", exchange_body("made-up", kVerifier), R"({"error":"invalid_grant"})"},
      {"no verifier", R"({"code":"x"})", R"({"error":"invalid_request"})"},
      {"not an object", "[]", R"({"error":"invalid_request"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(service, "POST", "/api/token/", c.body, "");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, c.answer);
  }
}

TEST(SignIn, SignOutRevokesTheTokenItCarries) {
  Service service = service_with_token();
  service.tokens().add("other-token");
  EXPECT_EQ(call(service, "POST", "/api/sign-out/", "", "Token dev-token").status, 401);
  const Reply signed_out = call(service, "POST", "/api/sign-out/", "", "Bearer dev-token");
  EXPECT_EQ(signed_out.status, 204);
  EXPECT_EQ(signed_out.body, "");
  EXPECT_FALSE(service.tokens().contains(kTestToken));
  EXPECT_TRUE(service.tokens().contains("other-token"));
  EXPECT_EQ(call(service, "POST", "/api/sign-out/", "", "Bearer dev-token").status, 401);
  EXPECT_EQ(call(service, "GET", "/api/todos/").status, 401);
}

}  // namespace
}  // namespace tavrin::dev
