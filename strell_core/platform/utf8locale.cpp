#include "platform/utf8locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace Platform {

namespace {

bool charactersAreUtf8()
{
    const char *codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace

void ensureUtf8Locale()
{
    if (!std::setlocale(LC_ALL, "") || charactersAreUtf8())
        return;
    // LC_ALL overrides every category: each other category is set to its value instead, so
    // that all of them but the character type stay as they were.
    if (const char *all = std::getenv("LC_ALL"); all && *all) {
        const std::string value = all;
        for (const char *category : {"LANG", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                                     "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                     "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            setenv(category, value.c_str(), 1);
        unsetenv("LC_ALL");
    }
    // C.UTF-8 is on every Debian system; en_US.UTF-8 may not be.
    setenv("LC_CTYPE", "C.UTF-8", 1);
    if (!std::setlocale(LC_ALL, "") || !charactersAreUtf8())
        std::setlocale(LC_ALL, "C");
}

} // namespace Platform
