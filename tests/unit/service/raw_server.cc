/*
 * Runs a one-shot loopback server on a background thread. The constructor binds and listens, then
 * starts serve, which accepts a single connection, reads up to the blank line ending the head,
 * writes the fixed reply and ends the connection as ending_ says. request_head joins the thread
 * and waits for that exchange to finish. was_reached and the destructor first set stopping_ and
 * shut the listener down, so a serve blocked in accept or holding the connection returns before
 * the join.
 */
#include "raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tavrin::testing_support {

RawServer::RawServer(std::string reply, Ending ending) : reply_(std::move(reply)), ending_(ending) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // sin_port stays 0, so the kernel picks a free port; getsockname then reads back which one.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback listener");
  }
  port_ = ntohs(address.sin_port);
  // Started last, once port_ is known and every failure has thrown, so a thrown constructor never
  // leaves a running thread behind.
  thread_ = std::thread([this] { serve(); });
}

RawServer::~RawServer() {
  // Shutting the listener down wakes a serve still blocked in accept, and stopping_ ends a kHold
  // wait early. Without these the join could wait forever or up to 10 s.
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string RawServer::request_head() {
  // Does not stop the server, so this blocks until a client has connected and serve has finished.
  if (thread_.joinable()) thread_.join();
  return head_;
}

bool RawServer::was_reached() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  return reached_;
}

void RawServer::serve() {
  const int connection = ::accept(listener_, nullptr, nullptr);
  // Taken after a shutdown with no client, leaving reached_ false.
  if (connection < 0) return;
  reached_ = true;
  char buffer[4096];
  // Reads until "\r\n\r\n" appears or the peer closes. Body bytes that arrive in the same read
  // stay in head_.
  while (head_.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = ::read(connection, buffer, sizeof buffer);
    if (got <= 0) break;
    head_.append(buffer, static_cast<std::size_t>(got));
  }
  std::string_view rest = reply_;
  while (!rest.empty()) {
    // MSG_NOSIGNAL makes a vanished peer an error return rather than a SIGPIPE that would end the
    // test process.
    const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  if (ending_ == Ending::kReset) {
    // Linger on with a zero timeout makes the close below send a reset instead of an orderly end.
    const linger abort_on_close{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
  } else if (ending_ == Ending::kHold) {
    // Polls stopping_ every 10 ms, for at most 10 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ::close(connection);
}

}  // namespace tavrin::testing_support
