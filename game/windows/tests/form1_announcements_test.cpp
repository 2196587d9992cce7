#include <QAccessible>
#include <QStringList>
#include <algorithm>

#include "form1_fixture.h"

namespace windows {
namespace {

// What screen readers are told while a game is played. Runs where Qt's accessibility bridge is
// active (a private accessibility bus; see e2e/accessibility_bus.py): elsewhere Qt tells no one.
class Form1AnnouncementsTest : public Form1Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "no accessibility bridge is active";
        Form1Test::SetUp();
    }
};

// The names that screen readers are told of while a game is played.
std::vector<std::pair<QObject*, QString>>& Heard() {
    static std::vector<std::pair<QObject*, QString>> heard;
    return heard;
}

TEST_F(Form1AnnouncementsTest, TheMessageLineAndTheBannerAnnounceTheirChanges) {
    Heard().clear();
    const QAccessible::UpdateHandler previous =
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::NameChanged) {
                Heard().emplace_back(event->object(), event->accessibleInterface()->text(QAccessible::Name));
            }
        });
    // At Facile the computer answers column 1 with column 4; the game then runs to its end.
    PlayGame({1});
    QAccessible::installUpdateHandler(previous);

    const auto said = [](QObject* object, const QString& text) {
        return std::find(Heard().begin(), Heard().end(), std::make_pair(object, text)) != Heard().end();
    };
    ASSERT_FALSE(Heard().empty());
    EXPECT_TRUE(said(&form->Lblpartita, "Avviso della partita: SEI PRONTO ?"));
    EXPECT_TRUE(said(&form->comment, "Messaggi: Clicca Sulle Freccie"));
    EXPECT_TRUE(said(&form->comment, "Messaggi: Il Computer Pensa..!"));
    EXPECT_TRUE(said(form->grid[0].get(), "Riga 1, colonna 1: rossa"));
    EXPECT_TRUE(said(&form->comment, "Messaggi: Colonna 4")) << "the computer's column";
    const QString result = form->Lblpartita.caption();
    EXPECT_TRUE(QStringList({"HAI VINTO", "HAI PERSO", "PARTITA PARI"}).contains(result))
        << result.toStdString();
    EXPECT_EQ(Heard().back(), std::make_pair(static_cast<QObject*>(&form->Lblpartita),
                                             QStringLiteral("Avviso della partita: ") + result));
}

}  // namespace
}  // namespace windows
