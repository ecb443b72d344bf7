#include "lxobjectsregistry.h"

#include "adjustment.h"
#include "audiobuses.h"
#include "composition.h"
#include "controller.h"
#include "customproperties.h"
#include "ethernetsources.h"
#include "fixture.h"
#include "fixtureelement.h"
#include "fixtureinstance.h"
#include "fixturemodel.h"
#include "framearray.h"
#include "function.h"
#include "group.h"
#include "nonlocalcontrolleraddresses.h"
#include "objectfolder.h"
#include "pixelmatrix.h"
#include "pixturecontainer.h"
#include "pixturegroup.h"
#include "universe.h"

#include "streams/registry.h"

#include <mutex>

namespace {

template <typename T>
void registerRecord()
{
    if (!Archive::Registry::hasFactory(T::TypeCode))
        Archive::Registry::registerFactory<T, Archive::ObjectBase>(T::TypeCode);
}

} // namespace

void registerLxObjectClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        FrameArray::registerClass();
        ObjectFolder::registerClass();
        registerRecord<Adjustment>();
        registerRecord<AudioBuses>();
        registerRecord<Composition>();
        registerRecord<Controller>();
        registerRecord<CustomProperties>();
        registerRecord<EthernetSources>();
        registerRecord<Fixture>();
        registerRecord<FixtureElement>();
        registerRecord<FixtureInstance>();
        registerRecord<FixtureModel>();
        registerRecord<Function>();
        registerRecord<Group>();
        registerRecord<NonLocalControllerAddresses>();
        registerRecord<PixelMatrix>();
        registerRecord<PixtureContainer>();
        registerRecord<PixtureGroup>();
        registerRecord<Universe>();
    });
}
