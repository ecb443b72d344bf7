#pragma once

#include <QString>

#include <QtGlobal>

#include <memory>
#include <typeindex>

namespace Archive {

// The process-wide class registry: type code <-> registered name <-> factory.
//
// Type codes are stored in every archive stream and never change. The registry knows every code
// the file formats use from its first use on (the built-in table in registry.cpp), so names and
// codes resolve even before the library that owns a class is linked in. A library that defines a
// stored class adds the factory afterwards with registerFactory(), from a registration function
// called at start-up; a type with a code of its own that is not in the table uses registerClass().
//
// Every factory belongs to a family: the base class through which its objects are used
// (Archive::ObjectBase for stored objects, or the base of another polymorphic family). make()
// returns an untyped pointer; makeAs<Base>() also checks the family, so a damaged file that names
// a code of another family is refused instead of being cast to the wrong type.
//
// Registration happens on the starting thread before other threads exist; afterwards the registry
// is only read, without locks.
class Registry
{
public:
    using Factory = void *(*)();
    using Destroyer = void (*)(void *);

    struct Entry
    {
        quint32 code = 0;
        QString name;
        Factory factory = nullptr; // null: never made by code (values, abstract bases, records)
        std::type_index family = std::type_index(typeid(void));
        Destroyer destroy = nullptr;
    };

    // Adds a type. A code that is already registered throws std::logic_error
    // "Duplicate registration for code %1". A name already taken keeps its first code.
    static void registerClass(const Entry &entry);

    template <class T, class Family = T>
    static void registerClass(quint32 code, const QString &name)
    {
        registerClass(Entry{code, name, &create<T, Family>, std::type_index(typeid(Family)),
                            &destroyAs<Family>});
    }

    // Gives a code of the built-in table its factory. Throws std::logic_error for an unknown
    // code, for a code that never takes a factory (values, containers, abstract bases) and,
    // as a duplicate registration, for a code that already has one.
    static void registerFactory(quint32 code, Factory factory, std::type_index family, Destroyer destroy);

    template <class T, class Family = T>
    static void registerFactory(quint32 code)
    {
        registerFactory(code, &create<T, Family>, std::type_index(typeid(Family)), &destroyAs<Family>);
    }

    static bool isRegistered(quint32 code);
    static bool hasFactory(quint32 code);

    // Throws std::runtime_error "Bad registry lookup, number %1" for an unknown code.
    static QString nameForCode(quint32 code);
    // Throws std::runtime_error "Bad registry lookup, string %1" for an unknown name.
    static quint32 codeForName(const QString &name);
    // The lowest code registered under the name, or -1 when the name is unknown. Never throws.
    static quint32 findCode(const QString &name);

    // A new default-constructed instance, owned by the caller and typed as its family.
    // Throws std::runtime_error "Bad registry lookup, id %1" for an unknown code and
    // "Trying to make an abstract object, id %1" for a code without factory.
    static void *make(quint32 code);

    // make() for a caller that expects the family Family; a code of another family throws
    // std::runtime_error "Wrong object type for id %1" and nothing is leaked.
    template <class Family>
    static std::unique_ptr<Family> makeAs(quint32 code)
    {
        return std::unique_ptr<Family>(static_cast<Family *>(makeChecked(code, std::type_index(typeid(Family)))));
    }

private:
    template <class T, class Family>
    static void *create()
    {
        return static_cast<Family *>(new T());
    }
    template <class Family>
    static void destroyAs(void *object)
    {
        delete static_cast<Family *>(object);
    }
    static void *makeChecked(quint32 code, std::type_index family);
};

} // namespace Archive
