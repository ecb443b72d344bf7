/*
 * Keeps the one registered builder as a bare pointer that it neither creates nor deletes, and
 * supplies the defaults for a builder with no failures to report or clips to rebuild.
 */
#include "model/playlistbuilderinterface.h"

namespace {
PlaylistBuilderInterface *s_builder = nullptr;
}

PlaylistBuilderInterface::~PlaylistBuilderInterface() = default;

void PlaylistBuilderInterface::rebuildClip(qint32)
{
}

std::vector<PlaylistBuilderInterface::BuildFailure> PlaylistBuilderInterface::buildFailures() const
{
    return {};
}

PlaylistBuilderInterface *PlaylistBuilderInterface::instance()
{
    return s_builder;
}

void PlaylistBuilderInterface::setInstance(PlaylistBuilderInterface *builder)
{
    s_builder = builder;
}
