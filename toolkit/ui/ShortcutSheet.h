#pragma once

#include "toolkit/ui/ShortcutSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace orlen5::ui
{
// A dimmed overlay over the whole editor with a card listing the shortcut
// rows by section, keys drawn as small key caps. Escape or a click outside
// the card hides it; it stays in its holder for the next showing.
class ShortcutSheet : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    class ListComponent : public juce::Component
    {
    public:
        ListComponent() = default;
        ~ListComponent() override = default;

        std::vector<ShortcutSet::Row> rows;
        int keyColumnWidth = 150;

        void paint (juce::Graphics&) override;
    };

    ShortcutSheet();
    ~ShortcutSheet() override;

    // Creates the sheet in holder on first use, fits it to parent, copies the
    // rows and shows it in front with keyboard focus.
    static void show (juce::Component& parent, std::unique_ptr<ShortcutSheet>& holder, const ShortcutSet& set);

    // Hides the sheet, then calls onDismiss (Escape, a click outside the card,
    // or an owner that handles the keys itself).
    void dismiss();

    // Called after the sheet hides itself.
    std::function<void()> onDismiss;

    juce::Rectangle<int> getCardBounds() const noexcept { return card; }
    const ListComponent& getList() const noexcept { return list; }
    const juce::Viewport& getViewport() const noexcept { return viewport; }

    // Height of the list for these rows: sections and rows stacked, plus 4.
    static int listHeightFor (const std::vector<ShortcutSet::Row>& rows);

    // Width a row's label takes in the key column.
    static float labelWidth (const juce::String& label);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentSizeChanged() override;

private:
    juce::Rectangle<int> card;
    juce::Viewport viewport;
    ListComponent list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShortcutSheet)
};
} // namespace orlen5::ui
