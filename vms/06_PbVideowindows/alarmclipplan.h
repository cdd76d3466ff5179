#pragma once
// The pure rules of alarm clips: which file of a cached clip is played and how, and how a clip is
// saved (copy or conversion, output names, the converter's argument vector).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace alarmclip {

// How a clip is played.
enum class PlayKind { None, Mp4, Playlist, MultiPlaylist, Picture };
enum class Inset { Hide, Rect, ShowNow };

struct PlayPlan
{
    PlayKind kind = PlayKind::None;
    bool withKey = false;   // the playlist's key goes to the player
    int lensCount = 0;      // MultiPlay's lens value
    Inset inset = Inset::Hide;
    bool secondPicture = false; // the inset shows the "_1" picture
    int timeLabel = -1;     // the clip bar's length; -1: none
};

// The first file that exists decides: the MP4 (single lens only; a multi-lens clip goes on to
// its playlist), the playlist (MultiPlay for multi-lens and csf devices), then the picture.
PlayPlan planPlay(bool mp4, bool m3u8, bool picture, bool multiLens, bool csf, int duration);

// The second lens's picture: "_1" before the last ".jpg"; the path unchanged without one.
QString secondLensPicture(const QString &path);

// Bytes of a path for the player and the converter (the file system's own encoding).
QByteArray pathBytes(const QString &path);

// The clip name S and the name part R of a cached playlist "<S>_<R>.m3u8". Without "_" the whole
// base name is the clip name (so no hidden ".mp4" and no two clips on one name) and R is empty.
void splitClipName(const QString &m3u8Path, QString *clipName, QString *namePart);

// One conversion job: the converter's arguments and the outputs it must write.
struct SaveJob
{
    QList<QByteArray> args;
    QStringList outputs;
};

// The argument vector of one output (16 arguments) or of two lenses (35 arguments).
SaveJob oneOutputJob(const QByteArray &namePart, const QByteArray &key, const QString &m3u8, const QString &out);
SaveJob twoOutputJob(const QByteArray &namePart, const QByteArray &key, const QString &m3u8, int lensA, int lensB,
                     const QString &outA, const QString &outB);

// What saving a clip does.
enum class SaveAction { NotSupported, CopyPicture, AlreadySaved, CopyMp4, Convert };
struct SavePlan
{
    SaveAction action = SaveAction::NotSupported;
    QString source;  // the file copied
    QString target;  // the copy's path
    SaveJob job;     // the conversion
};

struct ClipFiles
{
    QString picture, m3u8, mp4;
    QByteArray key;
};

// The plan for a clip of a single-lens (lensIds null) or two-lens camera; downloads and pictures
// are the two folders.
SavePlan planSave(const ClipFiles &clip, const int *lensIds, const QString &downloads, const QString &pictures);

// A converter output is kept only above this size; smaller ones are removed as failed.
constexpr qint64 kMinOutputBytes = 5120;

// Log text of an argument: the value after "-qvdec" is never written.
QByteArray logArgument(const QList<QByteArray> &args, int i);

} // namespace alarmclip
