#pragma once

#include <QByteArray>
#include <QString>

class VersionedSettings;

namespace Vesk {

// The two 15-byte salts of the password hash and of the login digest. Their values are fixed by
// the controllers' login check; the built-in pair can be replaced by settings (hexadecimal text of
// 15 bytes each), and the program installs the pair it uses once at start. The salts are never
// logged or shown.
struct LoginSalts
{
    static constexpr int Size = 15;

    QByteArray saltA;
    QByteArray saltB;

    static LoginSalts builtIn();
    static QString saltAKey() { return QStringLiteral("Security/LoginSaltA"); }
    static QString saltBKey() { return QStringLiteral("Security/LoginSaltB"); }
    // The built-in salt for each key that is missing or does not hold 15 bytes in hexadecimal.
    static LoginSalts fromSettings(VersionedSettings &settings);

    // The pair the digests use; the built-in one until another is installed.
    static LoginSalts current();
    // Called on the starting thread before the digests are used.
    static void setCurrent(const LoginSalts &salts);
};

} // namespace Vesk
