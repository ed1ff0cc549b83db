#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ORNHearingTestSDK/platform/linux/LinuxURLSession.h>

#include "LoopbackServer.h"
#include "tls/TestAuthority.h"

namespace orn {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::size_t kMiB = 1024 * 1024;

/// The replies that came so far, each by a word: its body, or "code: message".
class Replies {
 public:
  URLSession::CompletionHandler handler() {
    return [this](const URLReply& reply) { add(reply); };
  }

  void add(const URLReply& reply) {
    const std::lock_guard lock(mutex_);
    EXPECT_NE(reply.body.has_value(), reply.error.has_value());
    EXPECT_EQ(reply.error.value_or(Error{"transport", 0, "-"}).domain, "transport");
    EXPECT_EQ(reply.error.value_or(Error{}).message.find('\n'), std::string::npos);
    words_.push_back(reply.body ? *reply.body : std::to_string(reply.error->code) + ": " + reply.error->message);
    threads_.push_back(std::this_thread::get_id());
    come_.notify_all();
  }

  std::vector<std::string> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(come_.wait_for(lock, 20s, [&] { return words_.size() >= count; }));
    return words_;
  }

  std::vector<std::string> words() { return waitFor(0); }
  std::vector<std::thread::id> threads() const { return threads_; }

 private:
  std::mutex mutex_;
  std::condition_variable come_;
  std::vector<std::string> words_;
  std::vector<std::thread::id> threads_;
};

URLRequest post(std::string url, std::chrono::milliseconds timeout = 60s) {
  return {.url = std::move(url), .method = "Post", .headers = {}, .body = "a=1&", .timeout = timeout};
}

std::string http(const std::string& body, const std::string& status = "200 OK", const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

/// Sets a variable of the environment, or removes it, until this object goes.
class Environment {
 public:
  Environment(const char* name, const char* value) : name_(name) {
    if (const char* const before = getenv(name)) before_ = before;
    set(value);
  }
  ~Environment() { set(before_ ? before_->c_str() : nullptr); }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  void set(const char* value) const { value ? setenv(name_, value, 1) : unsetenv(name_); }

  const char* name_;
  std::optional<std::string> before_;
};

class LinuxURLSessionTest : public testing::Test {
 protected:
  /// The one reply to a request, and proof that no second one came before the session's end.
  std::string replyTo(const URLRequest& request) {
    Replies replies;
    auto session = std::make_unique<LinuxURLSession>();
    session->dataTask(request, replies.handler());
    replies.waitFor(1);
    session.reset();
    EXPECT_EQ(replies.words().size(), 1U);
    return replies.words().at(0);
  }

  std::string answerTo(const std::string& bytes) {
    server_.script("/answer", bytes);
    return replyTo(post(server_.url("/answer")));
  }

  LoopbackServer server_;
};

TEST_F(LinuxURLSessionTest, ARequestGoesOutToTheLetter) {
  const Environment proxy("http_proxy", "http://127.0.0.1:1"), lower("no_proxy", nullptr), upper("NO_PROXY", nullptr);
  const std::string host = "\r\nHost: 127.0.0.1:" + std::to_string(server_.port());
  const struct {
    URLRequest request;
    std::string bytes;
  } table[] = {
      {{.url = server_.url("/vrdnx/user/find?x=1&y=%20"),
        .method = "Post",
        .headers = {{"Accept", "application/json"}, {"content-type", "text/plain"}, {"app-version", ""}, {"b", "c: d"}},
        .body = std::string("name=\xE5\x90\x8D&\0&", 12)},
       "Post /vrdnx/user/find?x=1&y=%20 HTTP/1.1" + host +
           "\r\nAccept: application/json\r\ncontent-type: text/plain\r\napp-version:\r\nb: c: d"
           "\r\nContent-Length: 12\r\n\r\n" +
           std::string("name=\xE5\x90\x8D&\0&", 12)},
      {{.url = server_.url("/a/../b"), .method = "get", .headers = {}, .body = ""},
       "get /a/../b HTTP/1.1" + host + "\r\nContent-Length: 0\r\n\r\n"},
      // libcurl would send "Expect" ahead of a body above 1 MiB.
      {{.url = server_.url("/large"), .method = "POST", .headers = {}, .body = std::string(2 * kMiB, 'x')},
       "POST /large HTTP/1.1" + host + "\r\nContent-Length: 2097152\r\n\r\n" + std::string(2 * kMiB, 'x')}};
  for (const char* path : {"/vrdnx/user/find?x=1&y=%20", "/a/../b", "/large"}) server_.script(path, http("fine"));
  for (const auto& [request, bytes] : table) {
    EXPECT_EQ(replyTo(request), "fine");
    EXPECT_TRUE(server_.requests().back() == bytes) << server_.requests().back().substr(0, 1000);
  }
}

TEST_F(LinuxURLSessionTest, TheBodyIsTheReplyWhateverTheStatus) {
  const std::string zipped("\x1F\x8B\x08\0bytes", 9);
  EXPECT_EQ(answerTo(http("{\"rspCode\":0}", "500 Broken")), "{\"rspCode\":0}");
  EXPECT_EQ(answerTo(http("no", "401 Unauthorized", "WWW-Authenticate: Basic\r\n")), "no");
  EXPECT_EQ(answerTo(http(zipped, "200 OK", "Content-Encoding: gzip\r\n")), zipped);
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"), "abcde");
  EXPECT_EQ(answerTo("HTTP/1.0 200 OK\r\n\r\nuntil the end"), "until the end");
  EXPECT_EQ(answerTo(http("elsewhere", "302 Found", "Location: /other\r\n")), "elsewhere");
  EXPECT_EQ(server_.requests().size(), 6U);  // the redirect brought no seventh
}

TEST_F(LinuxURLSessionTest, NoBodyIsAnError) {
  EXPECT_EQ(answerTo(http("")), "0: the reply has no body");
  EXPECT_EQ(answerTo(http("", "302 Found", "Location: /other\r\n")), "0: the reply has no body");
  EXPECT_EQ(answerTo("HTTP/1.1 204 No Content\r\n\r\n"), "0: the reply has no body");
}

TEST_F(LinuxURLSessionTest, ABrokenReplyIsAnError) {
  EXPECT_THAT(answerTo("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\nhalf a bod"), HasSubstr("18: "));
  EXPECT_THAT(answerTo("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc"), HasSubstr("18: "));
  EXPECT_THAT(answerTo(""), HasSubstr("52: "));
  EXPECT_THAT(answerTo("no HTTP at all"), HasSubstr("1: "));
  EXPECT_EQ(server_.requests().size(), 4U);  // nothing was sent a second time
}

TEST_F(LinuxURLSessionTest, AReplyHasAtMost16MiB) {
  const std::string largest(16 * kMiB, 'x'), tooLarge = "0: the reply is larger than 16 MiB";
  EXPECT_TRUE(answerTo(http(largest)) == largest);
  EXPECT_EQ(answerTo(http(largest + "x")), tooLarge);
  EXPECT_EQ(answerTo(http(std::string(20 * kMiB, 'x'))), tooLarge);
  EXPECT_EQ(answerTo("HTTP/1.1 200 OK\r\n\r\n" + std::string(20 * kMiB, 'x')), tooLarge);
}

TEST_F(LinuxURLSessionTest, TheTimeoutEndsARequestThatIsNotAnswered) {
  for (const auto timeout : {30ms, 0ms, -1ms}) {
    EXPECT_THAT(replyTo(post(server_.url("/never"), timeout)), HasSubstr("28: ")) << timeout.count();
  }
}

TEST_F(LinuxURLSessionTest, ARefusedConnectionIsAnError) {
  const int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  ASSERT_EQ(bind(bound, reinterpret_cast<sockaddr*>(&address), size), 0);  // taken, but nobody listens
  ASSERT_EQ(getsockname(bound, reinterpret_cast<sockaddr*>(&address), &size), 0);
  EXPECT_THAT(replyTo(post("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/")), HasSubstr("7: "));
  close(bound);
}

TEST_F(LinuxURLSessionTest, WhatCantGoOutAsGivenIsAnError) {
  const std::string url = server_.url("/x"), nul(1, '\0'), port = std::to_string(server_.port());
  const std::vector<std::string> addresses = {"",
                                              "no address",
                                              "127.0.0.1:" + port + "/x",
                                              "http://",
                                              "http://127.0.0.1:99999999/",
                                              "ftp://127.0.0.1:" + port + "/x",
                                              "file:///etc/hostname",
                                              "http://user:word@127.0.0.1:" + port + "/x",
                                              url + " HTTP/1.1",
                                              url + "\r\nInjected: 1",
                                              url + nul + "y"};
  const std::vector<std::string> methods = {"", "Po st", "Post\r\nInjected: 1", nul};
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"", "x"}, {"a b", "x"}, {"a:", "x"}, {"a", "x\r\nInjected: 1"}, {"a", "x" + nul}};
  std::vector<URLRequest> requests;
  for (const auto& address : addresses) requests.push_back(post(address));
  for (const auto& method : methods) requests.emplace_back(post(url)).method = method;
  for (const auto& header : headers) requests.emplace_back(post(url)).headers = {header};
  for (const URLRequest& request : requests) {
    EXPECT_THAT(replyTo(request), testing::MatchesRegex("[0-9]+: .+")) << request.url << " " << request.method;
  }
  EXPECT_EQ(server_.requests().size(), 0U);
}

TEST(LinuxURLSessionUnderTls, AsksOnlyWhoProvesItsName) {
  TestAuthority authority, unknown;
  const std::string here = "IP:127.0.0.1";
  const struct {
    TestAuthority::Issued shown;
    std::string said;
  } table[] = {
      {authority.issue("DNS:localhost," + here), "^fine$"},
      {unknown.issue(here), "^60: .*unable to get local issuer certificate"},
      {authority.issue(here, -1h), "^60: .*certificate has expired"},
      {authority.issue(here, 72h), "^60: .*certificate is not yet valid"},
      {authority.issue("DNS:other.example,IP:127.0.0.2"), "^60: .*(name|IP address).* '127.0.0.1'"},
  };
  const auto said = [](const LoopbackServer& server, const std::string& url) {
    Replies replies;
    LinuxURLSession session;
    session.dataTask(post(url), replies.handler());
    EXPECT_EQ(server.requests().size(), replies.waitFor(1)[0] == "fine" ? 1U : 0U);
    return replies.words().at(0);
  };
  for (const auto& [shown, expected] : table) {
    LoopbackServer server(serverContext(shown));
    server.script("/x", http("fine"));
    {
      const Environment trusted("SSL_CERT_FILE", authority.certificate().c_str());
      EXPECT_THAT(said(server, server.url("/x")), testing::ContainsRegex(expected));
    }
    const Environment untrusted("SSL_CERT_FILE", nullptr);
    EXPECT_THAT(said(LoopbackServer(serverContext(shown)), server.url("/x")), HasSubstr("60: "));
    const Environment absent("SSL_CERT_FILE", "/no/such/file");
    EXPECT_THAT(said(LoopbackServer(serverContext(shown)), server.url("/x")), HasSubstr("77: "));
  }
}

TEST_F(LinuxURLSessionTest, NeverGoesOnInPlain) {
  TestAuthority authority;
  const Environment trusted("SSL_CERT_FILE", authority.certificate().c_str());
  server_.script("/x", http("plain"));
  EXPECT_THAT(replyTo(post("https" + server_.url("/x").substr(4), 1s)), HasSubstr("28: "));
  EXPECT_TRUE(server_.waitForRequests(1));
  LoopbackServer secure(serverContext(authority.issue("IP:127.0.0.1")));
  secure.script("/x", http("elsewhere", "307 Temporary Redirect", "Location: " + server_.url("/x") + "\r\n"));
  EXPECT_EQ(replyTo(post(secure.url("/x"))), "elsewhere");
  EXPECT_THAT(server_.requests(), testing::Each(testing::Not(HasSubstr("Post"))));
}

TEST_F(LinuxURLSessionTest, ManyRequestsAreUnderWayAtOnce) {
  constexpr std::size_t count = 50;
  server_.script("/many", http("fine"), count);  // no answer before the last request has come
  Replies replies;
  LinuxURLSession session;
  std::vector<std::thread> callers;
  for (std::size_t i = 0; i < 5; ++i) {
    callers.emplace_back([&] {
      for (std::size_t j = 0; j < count / 5; ++j) session.dataTask(post(server_.url("/many")), replies.handler());
    });
  }
  for (std::thread& caller : callers) caller.join();
  EXPECT_THAT(replies.waitFor(count), testing::AllOf(testing::SizeIs(count), testing::Each("fine")));
  EXPECT_NE(replies.threads()[0], std::this_thread::get_id());
  EXPECT_THAT(replies.threads(), testing::Each(replies.threads()[0]));
}

TEST_F(LinuxURLSessionTest, ItsEndAnswersWhatIsUnderWay) {
  const std::string ended = "0: the session has ended";
  Replies replies;
  {
    LinuxURLSession session;
    for (int i = 0; i < 3; ++i) session.dataTask(post(server_.url("/never")), replies.handler());
    ASSERT_TRUE(server_.waitForRequests(3));
    session.dataTask(post(server_.url("/never")), replies.handler());  // perhaps not even begun
  }
  EXPECT_THAT(replies.words(), ElementsAre(ended, ended, ended, ended));
}

TEST_F(LinuxURLSessionTest, AHandlerMayEndTheSession) {
  server_.script("/answer", http("answer"));
  Replies replies;
  auto session = std::make_unique<LinuxURLSession>();
  for (int i = 0; i < 2; ++i) session->dataTask(post(server_.url("/never")), replies.handler());
  ASSERT_TRUE(server_.waitForRequests(2));
  session->dataTask(post(server_.url("/answer")), [&](const URLReply& answer) {
    session.reset();
    replies.add(answer);
  });
  const std::string ended = "0: the session has ended";
  EXPECT_THAT(replies.waitFor(3), ElementsAre("answer", ended, ended));
}

TEST_F(LinuxURLSessionTest, AHandlerMayHoldTheSessionsLastReference) {
  server_.script("/answer", http("answer"));
  Replies replies;
  auto session = std::make_shared<LinuxURLSession>();
  const std::weak_ptr<LinuxURLSession> watched = session;
  auto& asked = *session;
  asked.dataTask(post(server_.url("/answer")), [&replies, session = std::move(session)](const URLReply& answer) {
    session->dataTask(post("http://"), replies.handler());
    replies.add(answer);
  });
  replies.waitFor(2);
  EXPECT_THAT(replies.words(), testing::SizeIs(2));
  EXPECT_TRUE(watched.expired());
}

TEST(LinuxURLSession, MayGoWithoutEverHavingBeenAsked) { LinuxURLSession session; }

}  // namespace
}  // namespace orn
