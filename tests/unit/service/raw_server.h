#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tavrin::testing_support {

// A one-connection server on 127.0.0.1: it reads one request's head, answers
// with fixed bytes and ends the connection as told. For replies no ordinary
// server sends (a body cut short) and for seeing the request exactly as it
// arrived.
class RawServer {
 public:
  enum class Ending {
    kClose,  // closes the connection in order
    kReset,  // aborts it: the client sees a reset
    kHold,   // keeps it open, sending nothing more, until the server goes (10 s at most)
  };

  explicit RawServer(std::string reply, Ending ending = Ending::kClose);
  ~RawServer();
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // The request head as received; valid once the client has its answer.
  std::string request_head();
  // Whether a client connected at all; valid once the client has its answer.
  bool was_reached();

 private:
  void serve();

  std::string reply_;
  Ending ending_;
  int listener_ = -1;
  int port_ = 0;
  std::string head_;
  bool reached_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tavrin::testing_support
