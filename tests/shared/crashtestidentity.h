#pragma once

#include "platform/sharedclientrecord.h"
#include "streams/productconstants.h"

// The identity the main program writes into its shared client record, for the test programs that
// play it.
inline SharedClientRecord::Identity crashTestIdentity()
{
    SharedClientRecord::Identity identity;
    identity.shortName = QStringLiteral("Tessaron");
    identity.fullName = QStringLiteral("Velmora Tessaron");
    identity.brandName = QStringLiteral("Velmora");
    identity.fileSuffix = Product::locationExtension();
    identity.archiveMember = QStringLiteral("archive.suld");
    identity.version = SoftwareVersion(2, 7, 7, 0);
    identity.buildNumber = QStringLiteral("4321");
    identity.projectTag = SharedClientRecord::tag("Suld");
    return identity;
}
