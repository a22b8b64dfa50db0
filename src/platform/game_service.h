#pragma once
#include <map>
#include <string>
#include <vector>

namespace morvel::platform {

/// What the game asked of its game service, kept by every side so runs can be compared.
struct GameServiceRecord {
    std::string lastLeaderboard;  ///< id of the leaderboard last scored on or shown
    long lastScore = 0;
    int scoresSubmitted = 0;
    std::string lastAchievement;
    int leaderboardsShown = 0;
};

/// One line of a leaderboard as the game draws it.
struct LeaderboardRow {
    int rank = 0;
    std::string player;
    long score = 0;
};

/// The platform's game service (leaderboard, achievement, the player's name). A phone's
/// service or a desktop store's SDK shows its own leaderboard and banners; where a side
/// has none (`drawsOwnViews` false) the game draws them from `leaderboardRows`.
class GameService {
public:
    virtual ~GameService() = default;
    virtual void signIn() = 0;
    virtual bool signedIn() const = 0;
    /// The signed-in player's name; empty when there is none.
    virtual std::string playerName() const = 0;
    /// Reports a score to the leaderboard with the given id (a build setting).
    virtual void submitScore(const std::string& leaderboardId, long value) = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    /// Shows the leaderboard with the given id over the game.
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    /// The achievement was unlocked before (in this run or an earlier one).
    virtual bool achieved(const std::string& achievementId) const = 0;
    /// The service shows its leaderboard and achievement banner itself.
    virtual bool drawsOwnViews() const { return false; }
    /// The leaderboard's lines, best first, for the game's own view.
    virtual std::vector<LeaderboardRow> leaderboardRows(const std::string& leaderboardId) const = 0;

    /// Everything asked so far.
    virtual const GameServiceRecord& record() const = 0;
    int leaderboardsShown() const { return record().leaderboardsShown; }
    int scoresSubmitted() const { return record().scoresSubmitted; }
};

/// The cloud key-value store: small strings kept beside the player's account.
class CloudStore {
public:
    virtual ~CloudStore() = default;
    /// There is a store to keep values in (false: `set` is dropped, `get` reads empty).
    virtual bool available() const = 0;
    /// The value under `key`; empty when there is none.
    virtual std::string get(const std::string& key) const = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    /// Several values in one write (a desktop's file is written once, whole).
    virtual void setMany(const std::map<std::string, std::string>& values) {
        for (const auto& [k, v] : values) set(k, v);
    }
    /// Reads anew what other devices may have put there since (a shared folder).
    virtual void refresh() {}
};

}  // namespace morvel::platform
