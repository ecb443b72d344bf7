#pragma once

#include "resourcereference.h"

// The exchange of a stored object's resource reference with the one a command holds, with the
// resource store's use counts kept in step: current is the object's reference on entry and what
// it is to hold on return; held is the command's on entry and the object's old one on return.
// An empty held path clears the reference; a held path without a uuid is registered in the store
// (or found there) the first time. Runs in the calling command's edit transaction.
void exchangeResourceReference(Vesk::ResourceReference &held, Vesk::ResourceReference &current);
