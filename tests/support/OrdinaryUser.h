#pragma once
// Runs a piece of a test as an ordinary user, so that permission checks apply even when the tests
// run as the superuser.
#include <functional>
#include <optional>
#include <string>

namespace ztest {

// The user id work runs as: "nobody" when this process is the superuser, else this process's own.
unsigned ordinaryUserId();

// Runs work in a child process as ordinaryUserId() (without supplementary groups) and returns the
// text it returned; nullopt when the child could not become that user.
std::optional<std::string> asOrdinaryUser(const std::function<std::string()> &work);

} // namespace ztest
