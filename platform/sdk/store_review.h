#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::sdk {

/// What a successful review-flow request hands back; the launch needs it.
struct ReviewInfo {
    int token = 0;
};

/// The platform's in-app review prompt: request the flow, then launch it with the answer. The platform
/// decides whether the prompt really shows; the game is never told.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    /// Answers `done` with ok and the information, or not ok and an error text.
    virtual void RequestReviewFlow(std::function<void(bool ok, ReviewInfo info, std::string error)> done) = 0;
    /// Shows the prompt for `info`; `done` runs when the platform is finished with it.
    virtual void LaunchReviewFlow(ReviewInfo info, std::function<void()> done) = 0;
};

/// The desktop prompt: logs each call and answers at once. Every call is kept, oldest first, for tests
/// ("request", "launch <token>"); `failRequests` makes every request report an error.
class RecordingStoreReview : public StoreReview {
public:
    std::vector<std::string> calls;
    bool failRequests = false;

    void RequestReviewFlow(std::function<void(bool ok, ReviewInfo info, std::string error)> done) override;
    void LaunchReviewFlow(ReviewInfo info, std::function<void()> done) override;

private:
    int nextToken_ = 1;
};

}  // namespace platform::sdk
