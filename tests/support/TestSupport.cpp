/*
 * Scoped changes to process-wide state for tests. One enters a temporary working folder and the
 * other sets or removes an environment variable; each destructor restores what was there before.
 */
#include "TestSupport.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

ScopedWorkingFolder::ScopedWorkingFolder()
{
    char buffer[PATH_MAX];
    // The temporary folder dir already exists when the body runs; an invalid one, or an unreadable
    // current folder, throws before anything changes.
    if (!getcwd(buffer, sizeof buffer) || !dir.isValid()) {
        throw std::runtime_error("cannot set up a working folder");
    }
    previous = buffer;
    if (chdir(dir.path().toLocal8Bit().constData()) != 0) {
        throw std::runtime_error("cannot enter the working folder");
    }
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    if (chdir(previous.c_str()) != 0) {
        // A destructor cannot report failure, and staying in a folder that is about to be removed
        // would affect later tests, so the process aborts.
        std::abort();
    }
}

ScopedEnv::ScopedEnv(const char* variable, std::optional<QString> value) : name(variable)
{
    // The old value is copied now, since setenv may invalidate getenv's pointer; no old value
    // means the destructor unsets the variable.
    if (const char* old = std::getenv(variable)) {
        previous = old;
    }
    if (value) {
        setenv(variable, value->toLocal8Bit().constData(), 1);
    } else {
        unsetenv(variable);
    }
}

ScopedEnv::~ScopedEnv()
{
    if (previous) {
        setenv(name.c_str(), previous->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace testsupport
