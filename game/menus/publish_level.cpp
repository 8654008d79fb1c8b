/*
 * Sends the level open in the editor to the community server and reports each step on the status
 * line. publish() passes three gates (no send under way, a proven design, online play switched
 * on), hands the level over as JSON and returns; the callback later clears sending_ and shows the
 * outcome.
 */
#include "game/menus/publish_level.h"

#include <string>
#include <vector>

#include "game/editor/level_design.h"
#include "game/editor/session.h"
#include "game/online/community_client.h"
#include "platform/online.h"
#include "platform/text.h"

namespace skyhop {

using sky::TextArg;

namespace {

// The editor's status line keeps the text across plays.
void say(sky::TextLabel* t, const std::string& pattern, std::vector<TextArg> args = {}) {
  // Compose first: the next line moves args away.
  editor::session().message = sky::composeEnglish(pattern, args);
  if (t) t->setText(pattern, std::move(args));
}

}  // namespace

void PublishLevel::describe(sky::TypeBuilder<PublishLevel>& b) {
  b.field("messageText", &PublishLevel::messageText).op("publish", &PublishLevel::publish);
}

void PublishLevel::publish() {
  if (sending_) return;
  const editor::LevelDesign& d = editor::session().history.design();
  if (!d.proven())
    return say(messageText.get(), "Check the level first: only a level the bot has finished can be published.");
  if (!sky::onlineSettings().enabled) return say(messageText.get(), "Online play is off (see the settings)");
  sending_ = true;
  say(messageText.get(), "Publishing \"{0}\": the server's bot plays it...", {TextArg::plain(d.name)});
  sky::Ref<PublishLevel> self(this);
  // Copied so that the answer names the level as it was when sent, even if the design is renamed
  // meanwhile.
  const std::string name = d.name;
  online::community::publish(editor::toJson(d), [self, name](online::community::Published p) {
    PublishLevel* me = self.get();
    if (!me) return;  // the editor has closed
    me->sending_ = false;
    if (p.why.empty())
      return say(me->messageText.get(), "Published \"{0}\": the server's bot finished it in {1}. Find it in Community.",
                 {TextArg::plain(name), TextArg::runTime(p.botMs)});
    // blocker counts from 0 and is shown from 1, so 4 reads as piece 5; below 0 no piece is named.
    if (p.blocker >= 0)
      return say(me->messageText.get(), "Not published: {0} (piece {1}).",
                 {TextArg::plain(p.why), TextArg::of(p.blocker + 1)});
    say(me->messageText.get(), "Not published: {0}", {TextArg::plain(p.why)});
  });
}

}  // namespace skyhop
