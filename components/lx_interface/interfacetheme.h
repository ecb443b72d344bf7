#pragma once

#include "lx_interface/imagedata.h"
#include "lx_interface/interfaceskinset.h"
#include "lx_interface/skinpropertykey.h"

#include "archive/objectbase.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <set>

// The kinds of themed objects, as themes key their values and skins.
enum class ThemeControlKind : qint32 {
    Button = 1,
    Slider = 2,
    ColourPicker = 3,
    Keypad = 4,
    PageSwitcher = 5,
    Label = 6,
    Clock = 7,
};

// The look of an interface, array 27 "interface_theme": images, skins of skin properties, and per
// kind the values that themed objects copy into their own members.
class InterfaceTheme : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 160;

    using ImageMap = std::map<quint32, SharedImageData>;

    InterfaceTheme();
    // Images are shared, skin sets copied deeply.
    InterfaceTheme(const InterfaceTheme &other);
    InterfaceTheme &operator=(const InterfaceTheme &) = delete;
    ~InterfaceTheme() override;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceTheme *clone() const override;

    // The value under (kind, key); a value-less QVariant when there is none.
    const QVariant &value(int kind, const QString &key) const;
    InterfaceSkin *skin(int setId, const QString &skinName) const;
    // Gives the image under key in imageMap1 the encoded bytes, adding the entry when there is
    // none. Copies of a theme share their images, so the entry gets an image of its own and
    // the other copies keep theirs.
    void setImage(quint32 key, const QByteArray &bytes);

    QString name;
    SharedImageData image1;
    SharedImageData image2;
    ImageMap imageMap1;
    ImageMap imageMap2;
    ImageMap imageMap3;
    ImageMap imageMap4;
    std::map<SkinPropertyKey, std::set<quint32>> keyIdSets;
    std::map<qint32, std::shared_ptr<InterfaceSkinSet>> skinSets;
    std::map<qint32, QString> texts;
    std::map<qint32, std::map<QString, QVariant>> values;
};
