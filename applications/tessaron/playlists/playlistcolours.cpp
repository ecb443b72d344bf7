/*
 * Turns a colour tag into the colours a playlist is painted with: outline and fill both read the
 * one table in colourPair, so a tag's two colours are chosen together and stay a pair.
 */
#include "playlists/playlistcolours.h"

namespace {

struct ColourPair
{
    QColor outline;
    QColor fill;
};

ColourPair colourPair(int tag)
{
    switch (tag) {
    case 0:
        return {QColor(44, 104, 153), QColor(192, 227, 255, 200)};
    case 1:
        return {QColor(33, 123, 76), QColor(109, 204, 167, 200)};
    case 2:
        return {QColor(162, 134, 10), QColor(255, 232, 128, 200)};
    case 3:
        return {QColor(128, 38, 39), QColor(255, 164, 165, 200)};
    default:
        return {QColor(100, 100, 100), QColor(192, 192, 192, 200)};
    }
}

} // namespace

namespace PlaylistColours {

QColor outline(int tag)
{
    return colourPair(tag).outline;
}

QColor fill(int tag)
{
    return colourPair(tag).fill;
}

} // namespace PlaylistColours
