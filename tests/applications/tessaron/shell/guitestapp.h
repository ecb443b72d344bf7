/*
 * Opening a location moves its user through two pairs of fields. validateProject runs the login,
 * which answers through setCurrentUser, and parks the result in m_openingUser and m_openingLevel;
 * projectOpened then makes that pair current and passes the level to the GUI. projectClosing sets
 * the current pair back to no user. The GUI is looked up anew in each hook that uses it and
 * skipped when null, so these hooks also work while no GUI exists.
 */
#pragma once

// A program over the show location that hands its location hooks to the GUI manager as the
// main program does, and logs in through the login dialog; the tests of the main windows run
// inside it. Each location may be given users (addUser) before it is saved.

#include "location/tessaronproject.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "shell/mainwindowsgui.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/strellapp.h"
#include "shellwidgets/usersdialoglogin.h"

#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"

#include <QApplication>
#include <utility>

class GuiTestApp : public StrellApp, public LoginTarget
{
public:
    // The active window is looked up when the lambda is called, not here, where no window exists
    // yet.
    GuiTestApp(int &argc, char **argv) : StrellApp(argc, argv), m_login(*this, [] { return QApplication::activeWindow(); })
    {
    }

    // The cast is unchecked, so it holds only while the installed GUI is a MainWindowsGui; a null
    // instance stays null.
    static MainWindowsGui *gui() { return static_cast<MainWindowsGui *>(TessaronGui::instance()); }

    // Adds one user to the open location in a committed edit.
    void addUser(Vesk::User::AccessLevel level)
    {
        const int databaseId = project()->databaseId();
        Archive::EditTransaction transaction(databaseId);
        auto *user = new Vesk::User;
        user->setAccessLevel(level);
        Archive::ObjectId id = Archive::ObjectId(-1);
        Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(user), databaseId);
        transaction.commit();
    }

    void setCurrentUser(int userId, int accessLevel) override
    {
        currentUser = userId;
        accessLevel_ = accessLevel;
    }

    int currentUser = -1;
    int accessLevel_ = Vesk::User::NoUserLevel;

protected:
    void modifiedChanged(bool modified) override
    {
        if (TessaronGui *g = TessaronGui::instance())
            g->setWindowsModified(modified);
    }
    ProgressReporter *progressReporter() override
    {
        TessaronGui *g = TessaronGui::instance();
        return g ? g->progress() : nullptr;
    }
    QString fileSuffix() const override { return QStringLiteral("tsn"); }
    ArchiveProject *createProject(bool keepWorkingFolder) override { return new TessaronProject(keepWorkingFolder); }
    Archive::LoadParameters databaseFileInfo(const QString &workingFolder, bool openExisting) override
    {
        Archive::LoadParameters header;
        header.path = workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName();
        header.openExisting = openExisting;
        header.maximumVersion = Archive::currentFormatVersion;
        // The version travels in the header as bytes, and savedSoftwareVersion decodes the same
        // field, so the two must keep one encoding.
        header.header = SoftwareVersion::current().toByteArray();
        return header;
    }
    int openDatabase() override { return Vesk::ShowDatabase::create(); }
    SoftwareVersion savedSoftwareVersion(const Archive::LoadParameters &header) override
    {
        return SoftwareVersion::fromByteArray(header.header);
    }
    quint16 formatVersion() const override { return Archive::currentFormatVersion; }
    ArchiveSignalTable archiveSignalTable() const override { return {}; }
    int validateProject(const QString &, const QString &, int databaseId, quint16, ProgressReporter *,
                        MessageHandler &) override
    {
        // As the program does: the location still open keeps its user until it closes.
        const int openUser = std::exchange(currentUser, -1);
        // Both fields are emptied before the login, so what they hold afterwards comes from this
        // login and not from the location still open.
        const int openLevel = std::exchange(accessLevel_, Vesk::User::NoUserLevel);
        // A location without users skips the login and opens with user -1 and NoUserLevel. With
        // users, a failed login makes the result 2 instead of 0.
        const bool refused = Archive::objectCount(Vesk::ShowArray::User, databaseId) > 0 && !m_login.login(databaseId);
        // With user 3 open and user 7 logging in, currentUser goes 3, -1, 7 and back to 3, while
        // m_openingUser keeps 7. The swap back also runs after a refusal.
        m_openingUser = std::exchange(currentUser, openUser);
        m_openingLevel = std::exchange(accessLevel_, openLevel);
        return refused ? 2 : 0;
    }
    void projectOpened(int, ProgressReporter *progress) override
    {
        // Taking the parked pair also resets it, so a later opening cannot inherit this user.
        currentUser = std::exchange(m_openingUser, -1);
        accessLevel_ = std::exchange(m_openingLevel, Vesk::User::NoUserLevel);
        if (TessaronGui *g = TessaronGui::instance()) {
            g->projectOpened(progress);
            g->setAccessLevel(accessLevel_);
        }
    }
    void projectClosing(int, ProgressReporter *) override
    {
        // Cleared before the GUI hears of the closing, so code reading the user from there on
        // finds none.
        currentUser = -1;
        accessLevel_ = Vesk::User::NoUserLevel;
        if (TessaronGui *g = TessaronGui::instance())
            g->projectClosing();
    }
    void currentProjectChanged(int databaseId) override
    {
        if (TessaronGui *g = TessaronGui::instance())
            g->setCurrentProject(databaseId);
    }

private:
    UsersDialogLogin m_login;
    int m_openingUser = -1;
    int m_openingLevel = Vesk::User::NoUserLevel;
};
