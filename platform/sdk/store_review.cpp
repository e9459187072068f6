/*
 * Logs and records each review call, then runs the callback before the method returns, so callers
 * must cope with an immediate answer.
 */
#include "platform/sdk/store_review.h"

#include "platform/log.h"

namespace platform::sdk {

void RecordingStoreReview::RequestReviewFlow(std::function<void(bool ok, ReviewInfo info, std::string error)> done) {
    calls.emplace_back("request");
    Log::Info("store review: flow requested");
    if (!done) return;
    if (failRequests) {
        done(false, {}, "review flow unavailable");
        return;
    }
    // Successful requests hand out tokens 1, 2, 3; a failed one uses none.
    done(true, ReviewInfo{nextToken_++}, "");
}

void RecordingStoreReview::LaunchReviewFlow(ReviewInfo info, std::function<void()> done) {
    calls.push_back("launch " + std::to_string(info.token));
    Log::Info("store review: prompt launched");
    if (done) done();
}

}  // namespace platform::sdk
