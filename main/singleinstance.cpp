#include "main/singleinstance.h"

#include "platform/catalogue.h"
#include "platform/codec.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vell {

namespace {

constexpr char Request[] = "raise\n";
constexpr char Reply[] = "ok\n";

// The socket's name comes from the data folder's canonical path, so that a
// start through a link to the folder, or through another spelling of it,
// meets the same socket.
QString socketFileFor(const QString& dataFolder) {
    QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = dataFolder;
    QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("corvane-vell-%1.socket").arg(QString::fromLatin1(hash.left(16)));
}

// A socket's address holds a path of at most 107 bytes.
bool fits(const QString& path) {
    return static_cast<size_t>(QFile::encodeName(path).size()) < sizeof(sockaddr_un::sun_path);
}

// A folder in which no one but this user can make files: this user's, with
// mode 0700, and (`followLink` false) no link that another could point
// elsewhere. Missing when there is nothing at the path, or it cannot be
// looked at.
enum class Folder { Private, Missing, Foreign };
Folder examine(const QString& path, bool followLink) {
    struct stat st {};
    const QByteArray os = QFile::encodeName(path);
    if ((followLink ? ::stat(os.constData(), &st) : ::lstat(os.constData(), &st)) != 0)
        return Folder::Missing;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700)
        return Folder::Foreign;
    return Folder::Private;
}

// The socket in a runtime folder, when it is what the desktop promises
// there (an absolute path to a folder of this user's alone) with room for
// the socket's name; else empty.
QString socketIn(const QString& runtimeFolder, const QString& file) {
    const QString folder = QDir::cleanPath(runtimeFolder);
    if (!folder.startsWith(QLatin1Char('/')) || examine(folder, true) != Folder::Private) return {};
    const QString path = folder + QLatin1Char('/') + file;
    return fits(path) ? path : QString();
}

QString runtimeSocket(const QString& file) {
    return socketIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), file);
}

// The folder of the user's for the socket where there is no
// $XDG_RUNTIME_DIR: corvane-vell-UID in $TMPDIR, or in /tmp when that is
// unset or too deep for a socket's address.
QString fallbackFolder(const QString& file) {
    const QString name = QStringLiteral("corvane-vell-%1").arg(::geteuid());
    const QString temp = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    if (temp.startsWith(QLatin1Char('/'))) {
        QString folder = temp + QLatin1Char('/') + name;
        if (fits(folder + QLatin1Char('/') + file)) return folder;
    }
    return QStringLiteral("/tmp/") + name;
}

// True when the peer of a connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), socketFile_(socketFileFor(dataFolder)),
      lockPath_(QDir(dataFolder).filePath(QStringLiteral("vell.lock"))), lock_(lockPath_) {
    // A lock of a running program never goes stale by age (the program may
    // run for days); one whose process is gone is stale at once.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

std::optional<SingleInstance::Start> SingleInstance::placeSocket() {
    if (socketPath_ = runtimeSocket(socketFile_); !socketPath_.isEmpty()) {
        socketFolder_ = QFileInfo(socketPath_).path();
        return std::nullopt;
    }
    // A folder someone else made there first, or one that others may use, is
    // never taken, nor put right: what lies in it may be theirs.
    socketFolder_ = fallbackFolder(socketFile_);
    if (examine(socketFolder_, false) == Folder::Missing)
        ::mkdir(QFile::encodeName(socketFolder_).constData(), 0700);
    switch (examine(socketFolder_, false)) {
    case Folder::Missing:
        return Start::NoFolder;
    case Folder::Foreign:
        return Start::Exposed;
    case Folder::Private:
        break;
    }
    socketPath_ = socketFolder_ + QLatin1Char('/') + socketFile_;
    return std::nullopt;
}

QStringList SingleInstance::socketsToAsk() const {
    // In $XDG_RUNTIME_DIR; in the desktop's usual runtime folder, where a
    // program started from the desktop listens while this start, from a
    // login that sets no variable (su, say), has none; and in the fallback
    // folder, where a program started without one listens. Each only while
    // it is the user's alone.
    QStringList sockets;
    for (const QString& socket :
         {runtimeSocket(socketFile_), socketIn(QStringLiteral("/run/user/%1").arg(::geteuid()), socketFile_)})
        if (!socket.isEmpty() && !sockets.contains(socket)) sockets << socket;
    const QString fallback = fallbackFolder(socketFile_);
    if (examine(fallback, false) == Folder::Private) sockets << fallback + QLatin1Char('/') + socketFile_;
    return sockets;
}

SingleInstance::Start SingleInstance::acquire() {
    if (std::optional<Start> fault = placeSocket()) return *fault;
    if (lock_.tryLock(0)) return listen();
    if (lock_.error() != QLockFile::LockFailedError) return Start::Unguarded;
    // A program starting right now writes its lock within moments; a lock
    // that still names nobody after that was left half-written, and is
    // taken over unless a live program holds it still (one that cannot be
    // opened for writing cannot be asked, nor was it written by a program).
    for (int tries = 0; !readHolder(); ++tries) {
        if (tries == 5) {
            if (!lock_.removeStaleLockFile() && !QFileInfo(lockPath_).isWritable()) QFile::remove(lockPath_);
            if (lock_.tryLock(0)) return listen();
            readHolder();
            break;
        }
        QThread::msleep(100);
        if (lock_.tryLock(0)) return listen();
    }
    return Start::Running;
}

SingleInstance::Start SingleInstance::takeOver() {
    if (!lock_.removeStaleLockFile()) QFile::remove(lockPath_);
    if (lock_.tryLock(0)) return listen();
    readHolder();
    return lock_.error() == QLockFile::LockFailedError ? Start::Running : Start::Unguarded;
}

bool SingleInstance::readHolder() {
    qint64 pid = 0;
    QString app;
    holderHost_.clear();
    return lock_.getLockInfo(&pid, &holderHost_, &app);
}

bool SingleInstance::holderIsHere() const {
    return holderHost_ == QSysInfo::machineHostName();
}

SingleInstance::Start SingleInstance::listen() {
    // The lock is ours, so a socket file left there is a crashed program's.
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    server_->listen(socketPath_); // without it a later start only ends
    return Start::First;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Only a start of this user's is heard; anyone else who reached the
        // socket meets a closed connection.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() == Request) {
                socket->write(Reply);
                socket->flush();
                emit raiseRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::askRunningToRaise(int timeoutMs, const std::function<bool()>& giveUp) {
    QDeadlineTimer deadline(timeoutMs);
    auto over = [&] { return deadline.hasExpired() || (giveUp && giveUp()); };
    // Every wait is cut into short slices: a program that hangs (stopped,
    // say) takes the connection but never answers, and a close asked for
    // meanwhile ends the wait at once, not at the deadline.
    auto slice = [&deadline] {
        return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 50));
    };
    while (!over()) {
        for (const QString& name : socketsToAsk()) {
            QLocalSocket socket;
            socket.connectToServer(name);
            while (socket.state() == QLocalSocket::ConnectingState && !over())
                socket.waitForConnected(slice());
            // A socket of another user's is no program of ours.
            if (socket.state() != QLocalSocket::ConnectedState || !peerIsThisUser(socket.socketDescriptor()))
                continue;
            socket.write(Request);
            socket.flush();
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !over())
                socket.waitForReadyRead(slice());
            return socket.canReadLine() && socket.readLine() == Reply;
        }
        // The running program may not listen yet.
        for (int i = 0; i < 2 && !over(); ++i) QThread::msleep(50);
    }
    return false;
}

std::optional<int> claimDataFolder(SingleInstance& instance, const std::string& shownFolder,
                                   const std::function<bool()>& giveUp) {
    SingleInstance::Start start = instance.acquire();
    if (start == SingleInstance::Start::Exposed || start == SingleInstance::Start::NoFolder) {
        plat::msg::showError(start == SingleInstance::Start::Exposed ? 41029 : 41031,
                             {plat::utf8ToCp932Shown(instance.socketFolder().toStdString())},
                             plat::msg::Style{false, nullptr});
        return 1;
    }
    while (start == SingleInstance::Start::Running) {
        if (instance.askRunningToRaise(instance.holderIsHere() ? 10000 : 1000, giveUp)) return 0;
        if (giveUp && giveUp()) return 0;
        QString host = instance.holderHost();
        if (host.isEmpty()) host = QStringLiteral("?");
        const int answer = plat::msg::showBox(40015, {shownFolder, plat::utf8ToCp932Shown(host.toStdString())},
                                              plat::msg::CaptionConfirm, plat::notify::Icon::Question,
                                              plat::notify::Buttons::YesNo, plat::msg::Style{false, nullptr});
        if (answer != plat::notify::IdYes || (giveUp && giveUp())) return 0;
        start = instance.takeOver();
    }
    if (start == SingleInstance::Start::Unguarded)
        std::fprintf(stderr, "Corvane Vell: no lock can be made as %s; nothing keeps a second program off the folder\n",
                     QFile::encodeName(instance.lockPath()).constData());
    return std::nullopt;
}

void raiseProgramWindow(QWidget* mainWindow) {
    QWidget* top = QApplication::activeModalWidget();
    if (!top) top = mainWindow;
    if (!top) return;
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
    top->raise();
    top->activateWindow();
}

} // namespace vell
