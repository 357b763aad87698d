#pragma once

#include <string>

namespace tavrin::e2e {

// What a browser would get for one request; redirects are not followed.
struct BrowserPage {
  int status = 0;  // 0 when no answer came
  std::string body;
  std::string location;  // the Location header of a redirect
};

// Plays the browser's part over plain HTTP on 127.0.0.1.
BrowserPage browser_get(const std::string& url);
BrowserPage browser_post_form(const std::string& url, const std::string& form);

// The sign-in page's approval or denial: GET the page, submit its form with
// `decision`, and return the address the site redirects the browser to.
std::string decide_on_sign_in_page(const std::string& sign_in_address, const std::string& decision);

// The value of the hidden form field `name` in an HTML page, or "".
std::string hidden_field(const std::string& html, const std::string& name);

}  // namespace tavrin::e2e
