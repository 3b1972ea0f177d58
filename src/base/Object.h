#pragma once
// Objects that an archive can store and recreate: each serialisable class has a run-time class
// record (its name, its schema number, a creation function and its base class), registered by
// name so that loading can create an object from the class name found in the bytes.
//
//   class CToolsCmd : public CObject {
//       DECLARE_SERIAL(CToolsCmd)
//   public:
//       void Serialize(CArchive &ar) override;
//   };
//   IMPLEMENT_SERIAL(CToolsCmd, CObject, VERSIONABLE_SCHEMA | 5)   // in the .cpp
//
// Registration is an explicit call, never a static initialiser: a linker leaves out of a static
// library every object file nothing refers to, and its initialiser with it, so a class would be
// unknown to loading for no visible reason. Each room that defines serialisable classes has a
// function that registers them (CRuntimeClass::Register(RUNTIME_CLASS(CToolsCmd)) ...), and
// registerArchiveClasses() (app/ArchiveClasses.h) calls every room's at start-up.
#include <cstdint>
#include <memory>
#include <string_view>

namespace zephyrum {

class CArchive;
class CObject;

// Set in a class's schema number: objects stored with any older schema still load, and their
// Serialize reads CArchive::GetObjectSchema() to pick the layout.
inline constexpr std::uint32_t VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    const char *name;
    std::uint32_t schema;       // the low 16 bits are what an archive stores
    CObject *(*create)();       // null for classes that are never created by loading
    const CRuntimeClass *base;  // null for CObject

    bool IsDerivedFrom(const CRuntimeClass *other) const;
    bool IsVersionable() const { return (schema & VERSIONABLE_SCHEMA) != 0; }
    std::uint16_t StoredSchema() const { return static_cast<std::uint16_t>(schema & 0xFFFF); }

    // Makes the class known to loading by its name. A second class of an already known name
    // is ignored (the first stays), and so is registering a class again.
    static void Register(const CRuntimeClass *cls);
    // The registered class of that exact name, or null.
    static const CRuntimeClass *FromName(std::string_view name);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass *GetRuntimeClass() const { return &classCObject; }
    virtual void Serialize(CArchive &) {}
    bool IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass classCObject;
    static constexpr const CRuntimeClass *GetThisClass() { return &classCObject; }
};

#define RUNTIME_CLASS(Class) (Class::GetThisClass())

#define DECLARE_SERIAL(Class)                                                                      \
public:                                                                                            \
    static const CRuntimeClass class##Class;                                                       \
    static constexpr const CRuntimeClass *GetThisClass() { return &class##Class; }                 \
    const CRuntimeClass *GetRuntimeClass() const override { return &class##Class; }                \
    static CObject *CreateObject();                                                                \
                                                                                                   \
private:

#define IMPLEMENT_SERIAL(Class, Base, schemaNumber)                                                          \
    CObject *Class::CreateObject()                                                                           \
    {                                                                                                        \
        return new Class;                                                                                    \
    }                                                                                                        \
    const CRuntimeClass Class::class##Class {                                                                \
#Class, (schemaNumber), &Class::CreateObject, Base::GetThisClass()                                   \
    };

} // namespace zephyrum
