#pragma once

#include "model/mediaresourcekey.h"

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

namespace Vesk {

// The prepared output of one media play action of one playlist for one panorama content
// instance: the controllers receive media cut and converted per content instance, each output
// a file named by the resource uuid and the source file's suffix. The uuid follows what the
// output is made of: it changes with the clip or the content instance's place, so the
// controllers fetch the new file, and comes back when they come back.
class MediaResource : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 377;

    MediaResource();
    // Made for key from clip clipId on content instance contentInstanceId, both looked up as the
    // calling thread's edit context of database databaseId sees them; a missing instance or
    // clip leaves the defaults (kind 254, no suffix). The duration is the clip's in milliseconds.
    MediaResource(const MediaResourceKey &key, qint32 clipId, qint32 contentInstanceId, qint64 durationMs,
                  int databaseId = 0);
    ~MediaResource() override;

    // A stored suffix that could not name a file safely reads as empty.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    MediaResource *clone() const override;

    // Points the resource at another clip: new duration, the suffix taken again (not for pixel
    // matrices), and a new uuid.
    void setMediaClip(qint32 clipId, qint64 durationMs, int databaseId = 0);
    // A new random uuid, so that the prepared output is made again under a name of its own.
    void renewUuid();
    // The uuid again from what the output is made of (key, clip file, the content instance's
    // place and size, the panorama's size), as database databaseId's edit context sees them.
    // New resources are named so too: a content item moved back where it was gets the name its
    // output had, so that controllers holding that file fetch nothing.
    void nameAfterOutput(int databaseId = 0);

    const MediaResourceKey &key() const { return m_key; }
    quint32 mediaClipId() const { return m_mediaClipId; }
    quint32 contentKind() const { return m_contentKind; }
    quint32 sourceId() const { return m_sourceId; }
    const QUuid &resourceUuid() const { return m_resourceUuid; }
    // In units of 10 ms.
    quint32 duration() const { return m_duration; }
    const QString &suffix() const { return m_suffix; }

    // The suffix of the last path component of a file name ("\" read as "/"): the text after
    // its last ".", when that is 1 to 8 ASCII letters or digits; otherwise empty.
    static QString suffixOf(const QString &fileName);

private:
    // The suffix of clip clipId's file in the location's resource store; empty when the clip or
    // its resource is unknown.
    static QString clipSuffix(qint32 clipId, int databaseId);
    QUuid outputUuid(int databaseId) const;

    MediaResourceKey m_key;
    quint32 m_mediaClipId = quint32(-1);
    quint32 m_contentKind = 254;
    quint32 m_sourceId = 0;
    QUuid m_resourceUuid;
    quint32 m_duration = 0;
    QString m_suffix;
};

} // namespace Vesk
