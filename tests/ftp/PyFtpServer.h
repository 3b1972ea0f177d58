#pragma once
// A real FTP server for the tests: Debian's pyftpdlib, started on 127.0.0.1 and a free port with
// a temporary root folder and one user with a password. It ends with this object (and on its
// own when the test program dies, since it watches its standard input).
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>

namespace ztest {

class PyFtpServer {
public:
    static constexpr const char *kUser = "zuser";
    static constexpr const char *kPassword = "z secret";

    // On 127.0.0.1, or on another loopback address such as "::1".
    explicit PyFtpServer(const std::string &address = "127.0.0.1");
    ~PyFtpServer();
    PyFtpServer(const PyFtpServer &) = delete;
    PyFtpServer &operator=(const PyFtpServer &) = delete;

    // False, with the reason in error(), when the server could not be started.
    bool running() const { return m_port > 0; }
    const std::string &error() const { return m_error; }
    int port() const { return m_port; }
    // "127.0.0.1:port" or "[::1]:port", as a profile's host.
    std::string host() const;
    // The served folder and a path inside it.
    const TempDir &root() const { return m_root; }
    std::string file(const std::string &name) const { return m_root.file(name); }

private:
    std::string m_address;
    TempDir m_root;
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_error;
};

// One server for every test of a suite: started before the first test, ended after the last.
template <class Base = ::testing::Test>
class SharedPyFtpServer : public Base {
protected:
    static void SetUpTestSuite() { s_server = new PyFtpServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->running()) << s_server->error(); }

    static inline PyFtpServer *s_server = nullptr;
};

} // namespace ztest
