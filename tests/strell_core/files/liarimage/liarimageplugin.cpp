// A BMP decoder that gives one size in its header and decodes a larger picture, whatever it is asked, for files that
// start with "BMLIAR" only; every other BMP goes to Qt's own decoder.
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QSize>
#include <QVariant>

namespace {

const QByteArray Magic = QByteArrayLiteral("BMLIAR");

class LiarHandler final : public QImageIOHandler
{
public:
    bool canRead() const override { return device() && device()->peek(Magic.size()) == Magic; }

    bool read(QImage *image) override
    {
        *image = QImage(QSize(64, 64), QImage::Format_RGB32);
        image->fill(Qt::red);
        return true;
    }

    // Takes a scaled size and decodes at its own all the same.
    bool supportsOption(ImageOption option) const override { return option == Size || option == ScaledSize; }
    void setOption(ImageOption, const QVariant &) override {}
    QVariant option(ImageOption option) const override
    {
        return option == Size ? QVariant(QSize(4, 4)) : QVariant();
    }
};

} // namespace

class LiarImagePlugin final : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "liarimage.json")

public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override
    {
        if (format == "bmp" && device && device->isReadable() && device->peek(Magic.size()) == Magic)
            return CanRead;
        return {};
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override
    {
        auto *handler = new LiarHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

#include "liarimageplugin.moc"
