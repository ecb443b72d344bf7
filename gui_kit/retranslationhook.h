#pragma once

// Something a retranslatable widget sets again on a language change besides its own texts,
// for example the texts of a helper object it owns.
class RetranslationHook
{
public:
    virtual ~RetranslationHook();
    virtual void retranslate() = 0;
};
