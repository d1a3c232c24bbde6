#include "foundation/filebytes.h"

#include "foundation/error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads go in pieces of this size, so a file that grows while it is read (or a
// regular file of the kernel that reports no size) still ends at the limit.
constexpr qint64 kReadPiece = qint64(1) << 20;

// Symbolic links followed before a chain counts as a loop, as the kernel does.
constexpr int kMaxLinkHops = 40;

class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd = -1) : m_fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Takes over fd; the descriptor held so far must be closed already.
    void Reset(int fd)
    {
        Q_ASSERT(m_fd < 0);
        m_fd = fd;
    }
    // Closes now and answers close's result. The descriptor is gone either way:
    // Linux releases it even when close reports an error, so it is never retried.
    int Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

private:
    int m_fd;
};

// --- reading ------------------------------------------------------------------

QString TooLargeText()
{
    return QStringLiteral("The file is larger than %1 GiB.").arg(kMaxFileBytes >> 30);
}

QByteArray ReadResourceBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            throw TError(FileNotFoundText(fileName));
        throw TError(CannotReadFileText(fileName, file.errorString()));
    }
    return file.readAll();
}

} // namespace

QByteArray ReadFileBytes(const QString& fileName)
{
    // The program's own built-in files live in Qt's resources, in memory.
    if (fileName.startsWith(u':'))
        return ReadResourceBytes(fileName);
    const QByteArray path = QFile::encodeName(fileName);
    // Without O_NONBLOCK a pipe with no writer would block the open for ever; it is
    // rejected below anyway, and regular files ignore the flag.
    TFileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.IsOpen()) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw TError(FileNotFoundText(fileName));
        throw TError(CannotReadFileText(fileName, SystemErrorText(errno)));
    }
    struct stat status;
    if (::fstat(file.Get(), &status) != 0)
        throw TError(CannotReadFileText(fileName, SystemErrorText(errno)));
    if (S_ISDIR(status.st_mode))
        throw TError(CannotReadFileText(fileName, SystemErrorText(EISDIR)));
    if (!S_ISREG(status.st_mode))
        throw TError(CannotReadFileText(fileName, QStringLiteral("It is not a regular file.")));
    if (status.st_size > kMaxFileBytes)
        throw TError(CannotReadFileText(fileName, TooLargeText()));

    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size) + 1);
    qint64 used = 0;
    for (;;) {
        if (bytes.size() < used + kReadPiece)
            bytes.resize(qsizetype(used + kReadPiece));
        const ssize_t count = ::read(file.Get(), bytes.data() + used, size_t(kReadPiece));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // What was read so far is not the file: a part must never pass for it.
            throw TError(CannotReadFileText(fileName, SystemErrorText(errno)));
        }
        if (count == 0)
            break;
        used += count;
        if (used > kMaxFileBytes)
            throw TError(CannotReadFileText(fileName, TooLargeText()));
    }
    bytes.resize(qsizetype(used));
    return bytes;
}

// --- replacing ----------------------------------------------------------------

namespace {

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a path finally names: every symbolic link of a chain is followed, so
// that replacing puts the new file where the last link points and leaves the
// links as they were. A dangling chain gives the missing file it points to.
QByteArray ResolveLinks(const QString& fileName)
{
    QByteArray path = QFile::encodeName(fileName);
    for (int hops = 0;; ++hops) {
        struct stat status;
        if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        if (hops == kMaxLinkHops)
            throw TError(CannotCreateFileText(fileName, SystemErrorText(ELOOP)));
        QByteArray link(qsizetype(status.st_size > 0 ? status.st_size : 255) + 1,
                        Qt::Uninitialized);
        for (;;) {
            const ssize_t length = ::readlink(path.constData(), link.data(), size_t(link.size()));
            if (length < 0)
                throw TError(CannotCreateFileText(fileName, SystemErrorText(errno)));
            if (length < link.size()) {
                link.truncate(length);
                break;
            }
            link.resize(link.size() * 2); // the link changed since lstat
        }
        path = link.startsWith('/') ? link : FolderOf(path) + '/' + link;
    }
}

// The temporary file of one save. It removes, on failure, only the file it
// created: a name is checked against the device and inode it opened, so a file
// of that name that another saver made in between is never touched.
class TTemporaryFile
{
public:
    TTemporaryFile(const QString& fileName, const QByteArray& folder, mode_t mode)
    {
        for (int number = 1;; ++number) {
            m_path = folder + "/Rplc" + QByteArray::number(number) + ".tmp";
            m_file.Reset(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (m_file.IsOpen())
                break;
            if (errno != EEXIST)
                throw TError(CannotCreateFileText(fileName, SystemErrorText(errno)));
        }
        struct stat status;
        if (::fstat(m_file.Get(), &status) != 0) {
            const int reason = errno;
            // Without its identity the file cannot be told apart from another
            // saver's; while it is still open under this name it is ours.
            ::unlink(m_path.constData());
            throw TError(CannotCreateFileText(fileName, SystemErrorText(reason)));
        }
        m_device = status.st_dev;
        m_inode = status.st_ino;
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (m_renamed)
            return;
        if (m_file.IsOpen())
            m_file.Close();
        struct stat status;
        if (::lstat(m_path.constData(), &status) == 0 && status.st_dev == m_device &&
            status.st_ino == m_inode)
            ::unlink(m_path.constData());
    }

    TFileDescriptor& File() { return m_file; }
    const QByteArray& Path() const { return m_path; }
    // After a successful rename the name belongs to whoever takes it next.
    void SetRenamed() { m_renamed = true; }

private:
    QByteArray m_path;
    TFileDescriptor m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_renamed = false;
};

// Answers 0 or the errno of the failed write.
int WriteAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, data, size_t(left));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (count == 0)
            return EIO;
        data += count;
        left -= count;
    }
    return 0;
}

// Gives the new file the old one's owner, group and permissions. Only root may
// give a file away, and a group only to a member of it: what the process may not
// change stays as it is, since the file is still the user's own document.
int TakeOverAttributes(int fd, const struct stat& old)
{
    struct stat current;
    if (::fstat(fd, &current) != 0)
        return errno;
    if (current.st_uid != old.st_uid || current.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), old.st_gid);
    }
    // Saving over a read-only file is allowed and leaves it writable.
    if (::fchmod(fd, (old.st_mode & 0777) | S_IWUSR) != 0)
        return errno;
    return 0;
}

} // namespace

void ReplaceFileBytes(const QString& fileName, const QByteArray& bytes)
{
    ReplaceFileBytes(fileName, [&bytes](const TBytesSink& sink) { sink(bytes); });
}

void ReplaceFileBytes(const QString& fileName, const std::function<void(const TBytesSink&)>& write)
{
    const QByteArray target = ResolveLinks(fileName);
    const QByteArray folder = FolderOf(target);
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;

    // Over an existing file the new content is private to its owner until it
    // has the old file's permissions; a new file may start with the mode that the
    // umask gives it anyway.
    TTemporaryFile temporary(fileName, folder, replacing ? 0600 : 0666);
    const int fd = temporary.File().Get();
    int failure = 0;
    write([fd, &failure](QByteArrayView piece) {
        if (failure == 0)
            failure = WriteAll(fd, piece);
    });
    if (failure == 0 && replacing)
        failure = TakeOverAttributes(fd, old);
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (failure == 0 && temporary.File().Close() != 0)
        failure = errno;
    if (failure != 0)
        throw TError(CannotCreateFileText(fileName, SystemErrorText(failure)));

    if (::rename(temporary.Path().constData(), target.constData()) != 0)
        throw TError(CannotCreateFileText(fileName, SystemErrorText(errno)));
    temporary.SetRenamed();

    // The rename itself reaches the disk with the folder. The document is in
    // place already, so a folder that cannot be synchronized (some file systems
    // do not support it) is no reason to call the save failed.
    TFileDescriptor folderFile(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFile.IsOpen())
        (void)::fsync(folderFile.Get());
}
