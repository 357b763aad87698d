/*
 * Checks the redirect address built from a port and the authorize address that carries it.
 */
#include "account/sign_in_address.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(SignInAddress, CarriesTheFiveKeysInOrderEachEncoded) {
  const std::string redirect = redirect_address(40123);
  EXPECT_EQ(redirect, "http://127.0.0.1:40123/callback");
  // Values are percent-encoded, a space as %20, while - and _ pass through unchanged; app=list is
  // fixed.
  EXPECT_EQ(
      sign_in_address("http://127.0.0.1:8000", redirect, "Tavrin CLI on PC 7", "chal-_", "st_ate"),
      "http://127.0.0.1:8000/account/authorize/"
      "?redirect=http%3A%2F%2F127.0.0.1%3A40123%2Fcallback"
      "&device=Tavrin%20CLI%20on%20PC%207&app=list&challenge=chal-_&state=st_ate");
}

}  // namespace
}  // namespace tavrin
