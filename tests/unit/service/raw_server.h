#pragma once

#include <string>
#include <thread>

namespace tavrin::testing_support {

// A one-connection server on 127.0.0.1: it reads one request's head, answers
// with fixed bytes and closes. For replies no ordinary server sends (a body cut
// short) and for seeing the request exactly as it arrived.
class RawServer {
 public:
  explicit RawServer(std::string reply);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return port_; }
  // The request head as received; valid once the client has its answer.
  std::string request_head();

 private:
  void serve();

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::string head_;
  std::thread thread_;
};

}  // namespace tavrin::testing_support
