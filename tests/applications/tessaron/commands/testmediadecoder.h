#pragma once

#include "media/mediadecoder.h"

#include <QFile>

// The media decoder of the command tests: installed for its lifetime, it opens the files whose
// content begins with "media".
class TestMediaDecoder : public MediaDecoder
{
public:
    TestMediaDecoder() { MediaDecoder::setInstance(this); }
    ~TestMediaDecoder() override { MediaDecoder::setInstance(nullptr); }

    bool open(const QString &path) override
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(5) == "media";
    }
};
