// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LocalClientFixture.h"
#include "common/PasswordPrompt.h"

namespace brindle {
namespace {

using TagsCommandTest = LocalClientFixture;

// The client lists "Travel" and later "travel", and only the first is expected in the output, so a
// tag equal to an earlier one ignoring case is dropped while the others keep the client's order;
// the spaces around " demo " are expected not to stop the login.
TEST_F(TagsCommandTest, LogsInAndPrintsTheTagsInTheClientsOrder)
{
    installClient({"Travel", "Per-italy", "travel", "Caf\xC3\xA9"});
    const TCliRun listed = run({"tags", "--user", " demo ", "--password-stdin"}, "demo pw\n");
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "Travel\nPer-italy\nCaf\xC3\xA9\n");

    const TCliRun refused = run({"tags", "--user", "demo", "--password-stdin"}, "wrong\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "brindle: Invalid password\n");
    // An unknown user name is refused with its own message that names the user, unlike a wrong
    // password.
    EXPECT_EQ(run({"tags", "--user", "nobody", "--password-stdin"}, "x\n").err, "brindle: Invalid user name: nobody\n");
}

TEST_F(TagsCommandTest, PasswordsLongerThanTheLimitAreRefusedBeforeTheLogin)
{
    installClient({"Travel"});
    // A password of exactly kMaxPasswordLength bytes still reaches the login and is refused only
    // as wrong, so the trailing "\r\n" is not counted against the limit.
    const std::string longest(kMaxPasswordLength, 'p');
    EXPECT_EQ(run({"tags", "--user", "demo", "--password-stdin"}, longest + "\r\n").err, "brindle: Invalid password\n");
    // Each input passes the limit: one extra byte before the newline, two extra with no newline at
    // all, or a long run of NUL bytes; all are refused by readPassword before any login.
    for (const std::string& input : {longest + "p\n", longest + "pp", longest + std::string(100000, '\0')})
        EXPECT_EQ(run({"tags", "--user", "demo", "--password-stdin"}, input).err,
                  "brindle: (readPassword) The password is longer than 1024 bytes.\n");
}

TEST_F(TagsCommandTest, ExplainsAMissingClientAndBadArguments)
{
    const TCliRun missing = run({"tags", "--user", "demo", "--password-stdin"}, "pw\n");
    EXPECT_EQ(missing.exitCode, 1);
    // Without installClient no client is found; rfind at position 0 checks only that the message
    // starts with this text.
    EXPECT_EQ(missing.err.rfind("brindle: (TLinuxEvernotePlatform.readAppPath) No notes client was found: ", 0), 0u)
        << missing.err;
    // A missing --user, or a password given on the command line with --password, is a usage error
    // with exit code 2.
    EXPECT_EQ(run({"tags"}).exitCode, 2);
    EXPECT_EQ(run({"tags", "--user", "demo", "--password", "pw"}).exitCode, 2);
    // Without --password-stdin the password is asked on a terminal, and the expected message shows
    // that the run has none.
    EXPECT_EQ(run({"tags", "--user", "demo"}).err,
              "brindle: (readPassword) There is no terminal to ask for the password on; give it on standard input "
              "with --password-stdin.\n");
}

} // namespace
} // namespace brindle
