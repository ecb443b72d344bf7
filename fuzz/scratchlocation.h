#pragma once

#include "location/tessaronproject.h"

// A location whose working folders lie below a folder the caller names, never below the user's
// application data.
class ScratchLocation final : public TessaronProject
{
public:
    explicit ScratchLocation(const QString &root);
    ~ScratchLocation() override;

    QString cacheRoot() const override;

private:
    QString m_root;
};
