/*
 * Checks the users list model and its id filter against a location that holds three users, one of
 * each access level. The three are added afresh before each test; a test then builds its own model
 * with 0, fills it by populate() and reads it through the plain item model interface, by index and
 * role. One test uses the wrapper from the test helpers instead, whose model hears of changes to
 * the users array without a second populate().
 */
#include "shellwidgets/filteridusermodel.h"
#include "shellwidgets/usermodel.h"
#include "userstesthelpers.h"

#include <QtTest>

using namespace Vesk;
using UsersTest::addUser;

class tst_UserModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after each test function, and around each data row
    // of headers(), so a user added or removed in one test does not reach the next.
    void init();
    void cleanup();
    void populateListsUsersInIdOrder();
    void headers_data();
    void headers();
    void clearEmptiesUntilFilledAgain();
    void changesFollowTheArray();
    void filterLeavesOutOneUser();
    void digestNeverInData();

private:
    static QStringList column(const QAbstractItemModel &model, int column);

    Archive::ObjectId m_ada = Archive::NoObject;
    Archive::ObjectId m_unnamed = Archive::NoObject;
    Archive::ObjectId m_olu = Archive::NoObject;
};

void tst_UserModel::init()
{
    ShowTest::openLocation();
    // Ada alone gets a digest, 32 bytes of 0x5a, a pattern that digestNeverInData() can look for
    // in what the model returns.
    m_ada = addUser(QStringLiteral("Ada"), User::Admin, QByteArray(32, '\x5a'));
    m_unnamed = addUser(QString(), User::Schedule);
    m_olu = addUser(QStringLiteral("Olu"), User::Override);
}

void tst_UserModel::cleanup()
{
    ShowTest::closeLocation();
}

// Takes the abstract model type, so that it reads the filter as well as the model itself. data()
// is called without a role and so returns the display text.
QStringList tst_UserModel::column(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

// An unnamed user is shown by "User" and its number; every column carries the id.
void tst_UserModel::populateListsUsersInIdOrder()
{
    UserModel model(0);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isPopulated());
    model.populate();
    QVERIFY(model.isPopulated());
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(column(model, 0), (QStringList{"Ada", "User 2", "Olu"}));
    QCOMPARE(column(model, 1), (QStringList{"Admin", "Schedule", "Override"}));
    // Row 1 is the unnamed user, added second; the id must be the same from either column, because
    // a view's current index may lie in either.
    for (int c = 0; c < 2; ++c)
        QCOMPARE(model.index(1, c).data(UserModel::ObjectIdRole).toUInt(), uint(m_unnamed));
    // The role is written as a number, one above Qt::UserRole (256), so that renumbering the roles
    // fails here even if the enumerator moves along with them.
    QCOMPARE(model.roleNames().value(257), QByteArray("objectId"));
    // A second populate keeps the rows as they are.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.populate();
    QCOMPARE(resets.count(), 0);
}

void tst_UserModel::headers_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("user") << 0 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant(QStringLiteral("User"));
    QTest::newRow("level") << 1 << int(Qt::Horizontal) << int(Qt::DisplayRole)
                           << QVariant(QStringLiteral("Access Level"));
    // The last three rows each step outside what the model labels, by section, orientation or
    // role, and expect an invalid QVariant, not an empty text.
    QTest::newRow("third column") << 2 << int(Qt::Horizontal) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("vertical") << 0 << int(Qt::Vertical) << int(Qt::DisplayRole) << QVariant();
    QTest::newRow("tool tip role") << 0 << int(Qt::Horizontal) << int(Qt::ToolTipRole) << QVariant();
}

void tst_UserModel::headers()
{
    QFETCH(int, section);
    QFETCH(int, orientation);
    QFETCH(int, role);
    QFETCH(QVariant, expected);
    UserModel model(0);
    QCOMPARE(model.headerData(section, Qt::Orientation(orientation), role), expected);
}

void tst_UserModel::clearEmptiesUntilFilledAgain()
{
    UserModel model(0);
    // Clearing a model that was never filled must do no harm either.
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.populate();
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.isPopulated());
    // Added while the model is empty: the second populate() has to read the array anew and cannot
    // bring back the three earlier rows.
    addUser(QStringLiteral("Noor"), User::Override);
    model.populate();
    QCOMPARE(column(model, 0), (QStringList{"Ada", "User 2", "Olu", "Noor"}));
}

// A changed user is refreshed in both columns, a removed one leaves, a new one is appended.
void tst_UserModel::changesFollowTheArray()
{
    UsersTest::FollowingUserModel following;
    UserModel &model = following.model;
    model.populate();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ShowTest::edit([&] {
        Archive::ObjectPtr<User> u = Archive::editObject(ShowArray::User, m_unnamed, 0);
        u->setName(QStringLiteral("Sam"));
        u->setAccessLevel(User::Override);
    });
    // Two setters within one edit give a single signal, whose range runs from column 0 to column 1
    // of Sam's row.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(1, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(1, 1));
    QCOMPARE(column(model, 0), (QStringList{"Ada", "Sam", "Olu"}));
    QCOMPARE(column(model, 1), (QStringList{"Admin", "Override", "Override"}));

    // Ada's row goes and the others move up, so Sam is now row 0 and Olu row 1, and the user added
    // next lands in row 2.
    ShowTest::edit([&] { Archive::removeObject(ShowArray::User, Archive::findObjectInContext(ShowArray::User, m_ada, 0), 0); });
    const Archive::ObjectId noor = addUser(QStringLiteral("Noor"), User::Schedule);
    QCOMPARE(column(model, 0), (QStringList{"Sam", "Olu", "Noor"}));
    QCOMPARE(model.index(2, 1).data(UserModel::ObjectIdRole).toUInt(), uint(noor));
}

void tst_UserModel::filterLeavesOutOneUser()
{
    UserModel model(0);
    model.populate();
    FilterIdUserModel filter{int(m_unnamed)};
    filter.setSourceModel(&model);
    QCOMPARE(column(filter, 0), (QStringList{"Ada", "Olu"}));
    QCOMPARE(column(filter, 1), (QStringList{"Admin", "Override"}));
    // The base's own filter still applies to the other rows.
    filter.setFilterFixedString(QStringLiteral("Olu"));
    // Ada passes the id check here but not the text filter, and Olu passes both.
    QCOMPARE(column(filter, 0), QStringList{"Olu"});
}

void tst_UserModel::digestNeverInData()
{
    UserModel model(0);
    model.populate();
    const QByteArray digest(32, '\x5a');
    for (int c = 0; c < model.columnCount(); ++c) {
        // The range covers Qt's own roles below 256 and the model's from 256 on, the id role 257
        // among them. Row 0 is Ada, the user with the digest.
        for (int role = 0; role < 300; ++role) {
            const QVariant value = model.index(0, c).data(role);
            QVERIFY(value.toByteArray() != digest);
            // Also catches the digest written out as hexadecimal text, "5a" repeated 32 times.
            QVERIFY(!value.toString().contains(QString::fromLatin1(digest.toHex())));
        }
    }
}

QTEST_MAIN(tst_UserModel)
#include "tst_usermodel.moc"
