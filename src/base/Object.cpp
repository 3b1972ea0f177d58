/*
 * Maps class names to run-time class records in one process-wide table behind a mutex. Register
 * fills the table and FromName reads it, so loading can find a class from its stored name.
 */
#include "base/Object.h"

#include <map>
#include <mutex>
#include <string>

namespace zephyrum {

// The root record has no creation function and no base, so every IsDerivedFrom walk ends here.
const CRuntimeClass CObject::classCObject{"CObject", 0xFFFF, nullptr, nullptr};

namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, const CRuntimeClass *, std::less<>> byName;
};

ClassRegistry &registry()
{
    // Built on first use, so Register works even when called from another file's static
    // initialiser.
    static ClassRegistry r;
    return r;
}

} // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass *other) const
{
    for (const CRuntimeClass *c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

void CRuntimeClass::Register(const CRuntimeClass *cls)
{
    if (!cls || !cls->name)
        return;
    std::lock_guard lock(registry().mutex);
    registry().byName.emplace(cls->name, cls);
}

const CRuntimeClass *CRuntimeClass::FromName(std::string_view name)
{
    std::lock_guard lock(registry().mutex);
    const auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : it->second;
}

} // namespace zephyrum
