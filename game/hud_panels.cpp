#include "game/hud_panels.h"

#include <string>

#include "interface/canvas_camera_switch.h"
#include "interface/cash_notes.h"
#include "interface/coin_reward.h"
#include "interface/rating_panel.h"
#include "interface/setting_controller.h"
#include "interface/ui_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "progression/coins_generator.h"

namespace courier {

using platform::GameObject;

namespace {

/// Buttons of the panels click when tapped.
platform::Button* ClickingButton(SceneBuilder& b, const std::string& name, GameObject* parent,
                                 std::function<void()> onClick, const std::string& label) {
    platform::Button* button = b.NewButton(name, parent, std::move(onClick));
    button->gameObject()->AddComponent<ButtonSoundEffect>();
    b.Label("Label", button->gameObject(), label);
    return button;
}

void BuildSettings(SceneBuilder& b, GameObject* hud) {
    // The controller sits on a shown holder, so the saved graphics choice is applied when the scene starts,
    // not only once the player opens the panel.
    GameObject* holder = b.Obj("Settings", hud);
    auto* settings = holder->AddComponent<SettingController>();
    GameObject* panel = b.Obj("SettingsPanel", holder, false);
    b.Label("Title", panel, "Settings");
    // Each slider saves as it moves; the graphics slider starts at the first-run quality.
    auto slider = [&](const char* name, const char* label, float max, float start, void (SettingController::*set)()) {
        auto* s = b.Obj(name, panel)->AddComponent<platform::Slider>();
        s->minValue = 0;
        s->maxValue = max;
        s->SetValueWithoutNotify(start);
        s->onValueChanged.Add(settings, [settings, set](float) { (settings->*set)(); });
        b.Label("Label", s->gameObject(), label);
        return s;
    };
    settings->soundSlider = slider("SoundSlider", "Sound", 1, 1, &SettingController::SetSound);
    settings->musicSlider = slider("MusicSlider", "Music", 1, 1, &SettingController::SetMusic);
    settings->HapticSlider = slider("HapticSlider", "Vibration", 1, 1, &SettingController::SetVibration);
    settings->graphicsSlider = slider("GraphicsSlider", "Graphics", platform::QualitySettings::kLevels - 1, 1,
                                      &SettingController::SetNewQuality);
    platform::Ref<GameObject> panelRef(panel);
    ClickingButton(b, "CloseButton", panel, [panelRef] { platform::SetActive(panelRef, false); }, "Close");
    // Opening shows what is saved now, as the panel's own enabling would.
    ClickingButton(b, "SettingsButton", hud, [panelRef, settings] {
        settings->LoadSettings();
        platform::SetActive(panelRef, true);
    }, "Settings");
}

void BuildRating(SceneBuilder& b, UiManager* ui) {
    GameObject* panel = ui->RatingPanel.get();
    if (!panel) return;
    auto* rating = panel->AddComponent<Rateus>();
    GameObject* row = b.Obj("Stars", panel);
    for (int k = 1; k <= 5; ++k) {
        GameObject* star = b.NewButton("Star_" + std::to_string(k), row, [rating, k] { rating->RateUsButton(k); })
                               ->gameObject();
        star->AddComponent<platform::Image>()->sprite.name = "star_empty";
        GameObject* filled = b.Obj("Filled", star, false);
        filled->AddComponent<platform::Image>()->sprite.name = "star";
        rating->stars.push_back(filled);
    }
    rating->hand = b.Obj("Hand", row);
    ClickingButton(b, "RateButton", panel, [rating, ui] {
        rating->RateUsClicked();
        ui->HideRatingPanel();
    }, "Rate");
    ClickingButton(b, "LaterButton", panel, [rating, ui] {
        rating->MayBeLaterClicked();
        ui->HideRatingPanel();
    }, "Maybe later");
    // A high rating opens the thanks, and with it the platform's review prompt.
    GameObject* popup = b.Obj("ThanksPopup", panel, false);
    b.Label("Message", popup, "Thank you! Tell the store what you think.");
    popup->AddComponent<rmanger>();
    rating->rateUsPopup = popup;
    ClickingButton(b, "CloseButton", popup, [ui] { ui->HideRatingPanel(); }, "Close");
}

void BuildRewardAnimations(SceneBuilder& b, UiManager* ui, GameObject* hud, CoinsGenerator* coins) {
    if (!coins) return;
    GameObject* cashLabel = coins->Cashtext ? coins->Cashtext->gameObject() : coins->gameObject();

    GameObject* burstObject = b.Obj("CoinBurst", hud);
    auto* burst = burstObject->AddComponent<coinReward>();
    burst->coinsAmount = 10;
    burst->timeToHide = 3.0f;  // the last of ten coins has shrunk 2.7 s after the start
    burst->pileOfCoins = b.Obj("Coins", burstObject, false);
    burst->coinsTarget = cashLabel;
    burst->coinsParticles = b.Obj("CoinParticles", burstObject)->AddComponent<platform::ParticleSystem>();
    burst->coinsParticles->Stop();  // it plays at the first arrival
    for (int i = 0; i < burst->coinsAmount; ++i) {
        GameObject* coin = b.Obj("Coin", burst->pileOfCoins.get());
        coin->AddComponent<platform::Image>()->sprite.name = "coin";
        coin->transform().localPosition = {static_cast<float>(i % 5) * 30.0f - 60.0f, (i < 5 ? 0.0f : -30.0f), 0};
    }

    GameObject* notesObject = b.Obj("CashNotes", hud, false);
    auto* notes = notesObject->AddComponent<CashCollectionControll>();
    notesObject->AddComponent<platform::AudioSource>()->clip = "cashCounterSound";
    notes->TargetPosition = cashLabel;
    notes->TargetParent = coins->gameObject();
    for (int i = 0; i < 5; ++i) {
        GameObject* note = b.Obj("Note", notesObject, false);
        note->AddComponent<platform::Image>()->sprite.name = "cash_note";
        note->transform().localPosition = {static_cast<float>(i) * 20.0f - 40.0f, 0, 0};
        note->AddComponent<SaveCoinStartingPos>();
    }

    // While the reward panel shows, it is drawn in front of a UI camera of its own, so the coins' effects
    // can play over it.
    if (GameObject* panel = ui->GetRewardedPanel.get()) {
        auto* uiCamera = b.Obj("UICamera", hud, false)->AddComponent<platform::Camera>();
        auto* toggle = panel->AddComponent<ChangeCanvasAndCam>();
        toggle->_canvas = panel->AddComponent<platform::Canvas>();
        toggle->_uiCam = uiCamera;
    }

    // Both fly whenever the pipeline pays; a flight still running when the next pay comes plays on.
    platform::Ref<GameObject> notesRef(notesObject);
    coins->coinReward.Add(burst, [burst, notesRef] {
        burst->CountCoins();
        platform::SetActive(notesRef, true);
    });
}

}  // namespace

void BuildHudPanels(SceneBuilder& b, UiManager* ui, GameObject* hud, CoinsGenerator* coins) {
    BuildSettings(b, hud);
    BuildRating(b, ui);
    BuildRewardAnimations(b, ui, hud, coins);
    // The hub only ever shows these two; they close themselves.
    if (ui->FailedBar) ui->FailedBar->AddComponent<HideObjectAfterTime>()->HideTimer = 2.0f;
    if (ui->startNewDayPanel) ui->startNewDayPanel->AddComponent<HideObjectAfterTime>()->HideTimer = 2.0f;
}

}  // namespace courier
