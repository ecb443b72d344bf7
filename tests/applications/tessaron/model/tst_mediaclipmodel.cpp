/*
 * Checks the default media clip model, which knows no clips, and a model installed in its place,
 * which answers until it is destroyed.
 */
#include "model/mediaclipmodel.h"

#include <QtTest>

namespace {

// A model that knows one analysed clip.
class AnalysedModel : public MediaClipModel
{
public:
    MediaClipInfo clipInfo(qint32 clipId, bool) const override
    {
        MediaClipInfo info;
        // Clip 3 alone gets a duration, so asking for clip 4 shows the zero of untouched clip
        // data.
        if (clipId == 3)
            info.meta.duration = 12345;
        return info;
    }
};

} // namespace

class tst_MediaClipModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unanalysedClipsHaveNoDuration();
    void installedModelAnswers();
};

void tst_MediaClipModel::unanalysedClipsHaveNoDuration()
{
    MediaClipModel *model = MediaClipModel::instance();
    QVERIFY(model);
    const MediaClipInfo info = model->clipInfo(3, true);
    QCOMPARE(info.duration(), qint64(0));
    QVERIFY(info.meta.isEmpty());
    QVERIFY(info.noResource);
}

void tst_MediaClipModel::installedModelAnswers()
{
    {
        // The scope ends the model's life without a call of setInstance(nullptr), so the checks
        // after it show that destruction alone brings the default back.
        AnalysedModel analysed;
        MediaClipModel::setInstance(&analysed);
        QCOMPARE(MediaClipModel::instance(), &analysed);
        QCOMPARE(MediaClipModel::instance()->clipInfo(3, false).duration(), qint64(12345));
        QCOMPARE(MediaClipModel::instance()->clipInfo(4, false).duration(), qint64(0));
    }
    // A destroyed model is never handed out.
    QVERIFY(MediaClipModel::instance() != nullptr);
    QCOMPARE(MediaClipModel::instance()->clipInfo(3, false).duration(), qint64(0));
}

QTEST_GUILESS_MAIN(tst_MediaClipModel)
#include "tst_mediaclipmodel.moc"
