#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class InStream;
class OutStream;

// One named, typed, captioned value of a control's look. Schemas hold the defaults; the skins of
// a theme hold the values.
class SkinProperty
{
public:
    enum Type : quint32 { Int = 1, Double, Bool, String, Colour, Image };

    SkinProperty(const QString &key, const QString &caption, const QVariant &value, bool flag);
    virtual ~SkinProperty();

    // Every field; the class's own fields follow the three common ones.
    virtual void load(InStream &in);
    virtual void save(OutStream &out) const;
    virtual quint32 typeId() const = 0;
    virtual Type propertyType() const = 0;
    // Takes key, caption and value from any property; a class takes its own fields only from
    // a property of its class.
    virtual void assign(const SkinProperty &other);

    // The three fields skins store.
    void loadCommon(InStream &in);
    void saveCommon(OutStream &out) const;

    // An empty property of the type, flag set; none for a type outside 1-6.
    static std::unique_ptr<SkinProperty> make(quint32 type);
    // A copy through make() and assign(): flag set whatever the original's.
    static std::unique_ptr<SkinProperty> copy(const SkinProperty &other);

    QString key;
    QString caption;
    QVariant value;
    bool flag = true; // neither stored nor copied

protected:
    SkinProperty(const SkinProperty &) = default;
    SkinProperty &operator=(const SkinProperty &) = default;
};

// Properties that add nothing to the common fields.
template <quint32 Code, SkinProperty::Type Kind>
class PlainSkinProperty : public SkinProperty
{
public:
    static constexpr quint32 TypeCode = Code;

    PlainSkinProperty(const QString &key = QString(), const QString &caption = QString(),
                      const QVariant &value = QVariant(), bool flag = true)
        : SkinProperty(key, caption, value, flag)
    {
    }
    quint32 typeId() const override { return Code; }
    Type propertyType() const override { return Kind; }
};

using BoolSkinProperty = PlainSkinProperty<154, SkinProperty::Bool>;
using StringSkinProperty = PlainSkinProperty<155, SkinProperty::String>;
using ColourSkinProperty = PlainSkinProperty<156, SkinProperty::Colour>;
using ImageSkinProperty = PlainSkinProperty<157, SkinProperty::Image>;
