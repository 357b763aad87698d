/*
 * Test helpers that play a browser against a loopback server over plain HTTP with httplib. Each
 * request splits the URL into origin and target, makes a fresh client for that origin, and reduces
 * the answer to status, body and Location. decide_on_sign_in_page chains a GET, a read of the
 * hidden request field and a form POST.
 */
#include "e2e/account/browser.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace tavrin::e2e {
namespace {

struct SplitUrl {
  std::string origin;  // "http://127.0.0.1:{port}"
  std::string target;  // path and query
};

SplitUrl split(const std::string& url) {
  // Finds the first slash after "://"; when there is none, the whole URL is the origin and the
  // target is "/".
  const std::size_t path = url.find('/', url.find("://") + 3);
  if (path == std::string::npos) return {url, "/"};
  return {url.substr(0, path), url.substr(path)};
}

httplib::Client client_for(const std::string& origin) {
  // EXPECT, not ASSERT: a non-loopback origin fails the test, but the request is still made.
  EXPECT_TRUE(origin.starts_with("http://127.0.0.1:")) << "tests talk to loopback only: " << origin;
  httplib::Client client(origin);
  client.set_url_encode(false);  // addresses are sent exactly as given
  client.set_follow_location(false);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client;
}

BrowserPage page_of(const httplib::Result& result) {
  // When no answer came, for example after a connect or read timeout, this gives the default page
  // with status 0.
  if (!result) return {};
  return {result->status, result->body, result->get_header_value("Location")};
}

}  // namespace

BrowserPage browser_get(const std::string& url) {
  const SplitUrl parts = split(url);
  auto client = client_for(parts.origin);
  return page_of(client.Get(parts.target.c_str()));
}

BrowserPage browser_post_form(const std::string& url, const std::string& form) {
  const SplitUrl parts = split(url);
  auto client = client_for(parts.origin);
  return page_of(client.Post(parts.target.c_str(), form, "application/x-www-form-urlencoded"));
}

std::string hidden_field(const std::string& html, const std::string& name) {
  const std::string marker = "name=\"" + name + "\" value=\"";
  const std::size_t start = html.find(marker);
  if (start == std::string::npos) return "";
  const std::size_t value = start + marker.size();
  // Without a closing quote, find returns npos and substr takes the rest of the page.
  return html.substr(value, html.find('"', value) - value);
}

std::string decide_on_sign_in_page(const std::string& sign_in_address,
                                   const std::string& decision) {
  const BrowserPage page = browser_get(sign_in_address);
  EXPECT_EQ(page.status, 200) << page.body;
  const std::string request = hidden_field(page.body, "request");
  EXPECT_FALSE(request.empty()) << page.body;
  // The decision is posted to a fixed path on the sign-in page's origin, not to the form's action,
  // and the request value goes into the form unencoded.
  const BrowserPage decided =
      browser_post_form(split(sign_in_address).origin + "/account/authorize/decision/",
                        "request=" + request + "&decision=" + decision);
  EXPECT_EQ(decided.status, 302) << decided.body;
  return decided.location;
}

}  // namespace tavrin::e2e
