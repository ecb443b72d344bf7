#include "model/playlistbuilderinterface.h"

namespace {
PlaylistBuilderInterface *s_builder = nullptr;
}

PlaylistBuilderInterface::~PlaylistBuilderInterface() = default;

PlaylistBuilderInterface *PlaylistBuilderInterface::instance()
{
    return s_builder;
}

void PlaylistBuilderInterface::setInstance(PlaylistBuilderInterface *builder)
{
    s_builder = builder;
}
