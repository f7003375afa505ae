/*
 * Maps the processing switch and an optional engine status to one mixer row. An error outranks
 * pending and active flags set beside it, and only an active status passes its route warning on.
 */
#include "model/app_audio_presentation.h"

AppAudioPresentation AppAudioPresentation::make(bool enabled, const std::optional<AppAudioStatus>& status) {
    if (!enabled) return {Phase::paused, "处理已暂停 · 设置未生效", std::nullopt, std::nullopt};
    if (!status) return {Phase::idle, "原始音量", std::nullopt, std::nullopt};
    if (status->error) return {Phase::error, "处理失败 · 静音及音量设置未生效", status->error, std::nullopt};
    if (status->pending) return {Phase::pending, "正在建立处理 · 设置尚未生效", std::nullopt, std::nullopt};
    if (status->active) return {Phase::active, status->message, std::nullopt, status->routeWarning};
    return {Phase::idle, status->message, std::nullopt, std::nullopt};
}
