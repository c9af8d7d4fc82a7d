/*
 * Gives the ad enums their words for logs and messages, and puts an AdError into one line. The
 * switches have no default, so a compiler that warns about unhandled enumerators can point out a
 * new one without a name; the return after each switch covers values outside the enum. The views
 * refer to string literals and so stay valid for the whole run.
 */
#include "platform/sdk/ad_types.h"

namespace lw {

std::string_view toString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top left";
        case AdPosition::TopRight:
            return "top right";
        case AdPosition::BottomLeft:
            return "bottom left";
        case AdPosition::BottomRight:
            return "bottom right";
        case AdPosition::Center:
            return "centre";
    }
    return "unknown";
}

// Worded as the start of a sentence, because AdError::text() begins with it.
std::string_view toString(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::InternalError:
            return "Internal error";
        case AdErrorCode::InvalidRequest:
            return "Invalid request";
        case AdErrorCode::NetworkError:
            return "Network error";
        case AdErrorCode::NoFill:
            return "No fill";
        case AdErrorCode::NotReady:
            return "Not ready";
        case AdErrorCode::AlreadyShowing:
            return "Already showing";
    }
    return "Unknown";
}

// The number is the enumerator's place in AdErrorCode, counted from 0: NoFill is the fourth and
// gives "No fill (code 3): " and then the message. Reordering the enum changes the logged numbers.
std::string AdError::text() const {
    return std::string(toString(code)) + " (code " + std::to_string(static_cast<int>(code)) +
           "): " + message;
}

// The video service's values are spelled exactly like their enumerators, without spaces, unlike
// the phrases for AdErrorCode.
std::string_view toString(VideoAdsInitializationError error) {
    switch (error) {
        case VideoAdsInitializationError::InternalError:
            return "InternalError";
        case VideoAdsInitializationError::InvalidArgument:
            return "InvalidArgument";
    }
    return "Unknown";
}

std::string_view toString(VideoAdsLoadError error) {
    switch (error) {
        case VideoAdsLoadError::NotInitialized:
            return "NotInitialized";
        case VideoAdsLoadError::InternalError:
            return "InternalError";
        case VideoAdsLoadError::InvalidArgument:
            return "InvalidArgument";
        case VideoAdsLoadError::NoFill:
            return "NoFill";
        case VideoAdsLoadError::NoConnection:
            return "NoConnection";
    }
    return "Unknown";
}

std::string_view toString(VideoAdsShowError error) {
    switch (error) {
        case VideoAdsShowError::NotInitialized:
            return "NotInitialized";
        case VideoAdsShowError::NotReady:
            return "NotReady";
        case VideoAdsShowError::AlreadyShowing:
            return "AlreadyShowing";
        case VideoAdsShowError::InvalidArgument:
            return "InvalidArgument";
        case VideoAdsShowError::InternalError:
            return "InternalError";
    }
    return "Unknown";
}

std::string_view toString(VideoAdsShowCompletionState state) {
    switch (state) {
        case VideoAdsShowCompletionState::Completed:
            return "Completed";
        case VideoAdsShowCompletionState::Skipped:
            return "Skipped";
    }
    return "Unknown";
}

}  // namespace lw
