/*
 * Drives the interface with pointer events and checks which element is hit, which handlers are
 * told and in what order. Pointer calls decide at once whether the pointer belongs to the
 * interface, but handlers run only in the next frame, so tests call frames(1) or tapAndStep before
 * they look at results. Hit testing picks the topmost graphic, and the event then goes up the
 * parents to an object that handles it. Probe writes what it receives into the fixture's journal
 * as "name:event", so one comparison checks both the receiver and the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace lw {
namespace {

// Writes every pointer notification it gets into a journal.
class Probe : public Component,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
  public:
    // Keeps a reference, so the journal has to outlive the probe; the fixture's destructor sees to
    // that.
    explicit Probe(std::vector<std::string>& journal) : m_journal(journal) {}
    void onPointerDown(const PointerEvent&) override { note("down"); }
    void onPointerUp(const PointerEvent&) override { note("up"); }
    void onPointerClick(const PointerEvent&) override { note("click"); }
    void onBeginDrag(const PointerEvent& e) override {
        note("begin");
        // Where the press began, not where the pointer was when the drag was recognised.
        beginPress = e.pressPosition;
    }
    void onDrag(const PointerEvent& e) override {
        note("drag");
        lastDrag = e.position;
    }
    void onEndDrag(const PointerEvent&) override { note("end"); }
    Vec2 beginPress{0.f}, lastDrag{0.f};

  private:
    void note(const char* what) { m_journal.push_back(gameObject().name() + ":" + what); }
    std::vector<std::string>& m_journal;
};

using test::DragFlag;
using Journal = std::vector<std::string>;

class EventsTest : public test::UiTest {
  protected:
    // The journal belongs to this class and would be destroyed before the world held by the base.
    // Ending the world first means no probe is left with a reference to a dead journal.
    ~EventsTest() override { world.reset(); }
    Journal journal;
};

TEST_F(EventsTest, TopmostElementWinsInDrawingOrder) {
    Image& back = image("back", {{0, 0}, {400, 400}});
    image("front", {{100, 100}, {300, 300}});  // later sibling: on top
    RectTransform& holder = element("holder", {{200, 200}, {400, 400}});
    holder.transform().setSiblingIndex(0);  // first sibling: beneath everything...
    image("child", {{0, 0}, {50, 50}}, &holder.transform());  // ...and so are its children

    EXPECT_EQ(ui.raycast({150, 150})->name(), "front");
    EXPECT_EQ(ui.raycast({50, 50})->name(), "back");
    // Here front, back and child overlap: child covers 200 to 250, because its rect is relative to
    // the holder. Being under the first sibling puts it last.
    EXPECT_EQ(ui.raycast({210, 210})->name(), "front");
    // Inside the holder too, but the holder has no graphic and so cannot be hit itself.
    EXPECT_EQ(ui.raycast({350, 350})->name(), "back");
    std::vector<std::string> all;
    for (GameObject* o : ui.raycastAll({210, 210})) all.push_back(o->name());
    EXPECT_EQ(all, (std::vector<std::string>{"front", "back", "child"}));
    EXPECT_EQ(ui.raycast({500, 500}), nullptr);
    EXPECT_FALSE(ui.isPointerOverUi({500, 500}));

    // A canvas with a higher sort order lies over this one, though it was made later... or
    // earlier: only the order counts.
    RectTransform& overlayRect = createUiObject("Overlay");
    // As first sibling it would lie at the bottom if sibling order counted between canvases.
    overlayRect.transform().setSiblingIndex(0);
    overlayRect.gameObject().addComponent<Canvas>().sortOrder = 5;
    image("popup", {{0, 0}, {120, 120}}, &overlayRect.transform());
    EXPECT_EQ(ui.raycast({50, 50})->name(), "popup");
    overlayRect.gameObject().getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(ui.raycast({50, 50})->name(), "back");

    // Graphics that do not take hits, inactive objects and disabled graphics let them through.
    back.raycastTarget = false;
    // The popup now lies beneath back, and is reached because back no longer takes hits.
    EXPECT_EQ(ui.raycast({50, 50})->name(), "popup");
    overlayRect.gameObject().setActive(false);
    EXPECT_EQ(ui.raycast({50, 50}), nullptr);
    // The raycast returns front, whose Image is then disabled. Back still refuses hits, so nothing
    // is left at this point.
    ui.raycast({150, 150})->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(ui.raycast({150, 150}), nullptr);
}

TEST_F(EventsTest, CanvasGroupsAndMasksDecideWhatCanBeHit) {
    image("under", {{0, 0}, {200, 200}});
    RectTransform& panel = element("panel", {{0, 0}, {200, 200}});
    CanvasGroup& group = panel.gameObject().addComponent<CanvasGroup>();
    image("cover", {{0, 0}, {200, 200}}, &panel.transform());

    EXPECT_EQ(ui.raycast({10, 10})->name(), "cover");
    group.alpha = 0.f;  // invisible still blocks
    EXPECT_EQ(ui.raycast({10, 10})->name(), "cover");
    group.blocksRaycasts = false;
    EXPECT_EQ(ui.raycast({10, 10})->name(), "under");
    // A disabled group has no effect, so its blocksRaycasts = false no longer counts and the cover
    // is hit again.
    group.setEnabled(false);
    EXPECT_EQ(ui.raycast({10, 10})->name(), "cover");

    RectTransform& view = element("view", {{500, 0}, {600, 100}});
    view.gameObject().addComponent<RectMask>();
    image("long", {{0, 0}, {400, 100}}, &view.transform());
    EXPECT_EQ(ui.raycast({550, 50})->name(), "long");
    // The image reaches from 500 to 900 on the screen, but the mask ends at 600.
    EXPECT_EQ(ui.raycast({650, 50}), nullptr) << "clipped away by the mask";
}

TEST_F(EventsTest, ButtonClicksOnlyWhenActiveEnabledAndInteractable) {
    Button& b = button("ok", {{100, 100}, {200, 150}});
    // A reference to a running counter: the values expected below add up over the whole test.
    int& n = clicks(b);
    const Vec2 inside{150, 125};

    ui.tap(inside);
    EXPECT_EQ(n, 0) << "dispatched at the next input phase";
    frames(1);
    EXPECT_EQ(n, 1);

    b.interactable = false;
    tapAndStep(inside);
    EXPECT_FALSE(b.click());
    EXPECT_EQ(n, 1);
    b.interactable = true;

    // Placed on the canvas object, so it switches off the button from above without touching the
    // button's own flag.
    CanvasGroup& group = canvasRect.gameObject().addComponent<CanvasGroup>();
    group.interactable = false;
    tapAndStep(inside);
    EXPECT_FALSE(b.click());
    EXPECT_FALSE(b.isInteractable());
    CanvasGroup& inner = b.gameObject().addComponent<CanvasGroup>();
    inner.ignoreParentGroups = true;  // starts afresh below the switched-off group
    EXPECT_TRUE(b.isInteractable());
    // Both groups are out of play from here on, so the refusals below come only from the disabled
    // component and then from the inactive object.
    inner.setEnabled(false);
    group.interactable = true;

    b.setEnabled(false);
    EXPECT_FALSE(b.click());
    b.setEnabled(true);
    b.gameObject().setActive(false);
    tapAndStep(inside);
    EXPECT_FALSE(b.click());
    EXPECT_EQ(n, 1);

    b.gameObject().setActive(true);
    EXPECT_TRUE(b.click());
    tapAndStep(inside);
    // One click from the first tap, one from click(), which calls the handlers directly, and one
    // from this tap.
    EXPECT_EQ(n, 3);
}

TEST_F(EventsTest, ANonInteractableButtonStillBlocksWhatLiesBeneath) {
    Button& below = button("below", {{0, 0}, {300, 300}});
    Button& above = button("above", {{0, 0}, {300, 300}});
    int& belowClicks = clicks(below);
    int& aboveClicks = clicks(above);
    above.interactable = false;
    // The hit test does not ask whether a button is interactable: the press goes to the upper one
    // and is dropped there.
    tapAndStep({10, 10});
    EXPECT_EQ(aboveClicks, 0);
    EXPECT_EQ(belowClicks, 0);

    // A group that stops blocking lets the tap through to the button below.
    above.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false;
    tapAndStep({10, 10});
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(EventsTest, ClickNeedsDownAndUpOnTheSameElementWithoutADrag) {
    Button& a = button("a", {{0, 0}, {100, 100}});
    Button& b = button("b", {{200, 0}, {300, 100}});
    Text& label = createUiObject("label", &a.transform()).gameObject().addComponent<Text>();
    label.text = "OK";
    // Makes the label cover the whole button, so the press at (50, 50) lands on the label and has
    // to go up to its parent.
    label.rectTransform()->stretchToParent();
    int& aClicks = clicks(a);
    int& bClicks = clicks(b);

    tapAndStep({50, 50});  // lands on the label; the button above it takes the click
    EXPECT_EQ(aClicks, 1);

    ui.pointerDown({50, 50}, 0);
    // Released over b: a gets no click because the pointer left it, and b none because it was not
    // pressed there.
    ui.pointerUp({250, 50}, 0);
    frames(1);
    EXPECT_EQ(aClicks, 1);
    EXPECT_EQ(bClicks, 0);

    // Wandering further than the threshold and back is a drag, not a click.
    ui.pointerDown({50, 50}, 0);
    // One past the threshold is enough to make this a drag, and coming back to the start before
    // the release does not undo it.
    ui.pointerMove({50 + ui.dragThreshold + 1, 50}, 0);
    ui.pointerUp({50, 50}, 0);
    frames(1);
    EXPECT_EQ(aClicks, 1);

    // Small jitter is still a click.
    ui.pointerDown({50, 50}, 0);
    // About 3.6 from the press, and the release about 4.5, both within the threshold.
    ui.pointerMove({53, 52}, 0);
    ui.pointerUp({54, 52}, 0);
    frames(1);
    EXPECT_EQ(aClicks, 2);
}

TEST_F(EventsTest, DragGoesToTheHandlerUpTheChainWithBeginAndEndOnce) {
    RectTransform& list = element("list", {{0, 0}, {400, 400}});
    list.gameObject().addComponent<Probe>(journal);
    // Sits on the same object as the probe, so its counts show that each handler on an object is
    // told, not just the first.
    DragFlag& flag = list.gameObject().addComponent<DragFlag>();
    // A row that handles presses and drags itself, and a plain one that handles nothing.
    image("row", {{0, 0}, {400, 50}}, &list.transform()).gameObject().addComponent<Probe>(journal);
    image("plain", {{0, 100}, {400, 150}}, &list.transform());

    // Starts on the plain row, which handles nothing, so the events go up to the list. The list
    // gets up and end but no click.
    ui.drag({10, 110}, {10, 310}, 6, 0);
    frames(1);
    // The first move already passes the threshold: begin, then a drag for each of the six moves.
    EXPECT_EQ(journal, (Journal{"list:down", "list:begin", "list:drag", "list:drag", "list:drag",
                                "list:drag", "list:drag", "list:drag", "list:up", "list:end"}));
    EXPECT_EQ(flag.begins, 1);
    EXPECT_EQ(flag.ends, 1);
    EXPECT_FALSE(flag.dragging);
    Probe& listProbe = *list.gameObject().getComponent<Probe>();
    EXPECT_EQ(listProbe.beginPress, Vec2(10, 110));
    EXPECT_EQ(listProbe.lastDrag, Vec2(10, 310));

    // A press on the row, which handles drags itself, never reaches the list.
    journal.clear();
    ui.drag({10, 10}, {10, 200}, 2, 0);
    frames(1);
    // Two moves give two drags. Since the row handles both presses and drags, the list's count of
    // begins stays at 1 below.
    EXPECT_EQ(journal,
              (Journal{"row:down", "row:begin", "row:drag", "row:drag", "row:up", "row:end"}));
    EXPECT_EQ(flag.begins, 1);
}

TEST_F(EventsTest, APressOnAButtonInADraggableListIsReleasedWhenTheDragStarts) {
    RectTransform& list = element("list", {{0, 0}, {400, 400}});
    list.gameObject().addComponent<Image>();
    list.gameObject().addComponent<Probe>(journal);
    Button& b = button("row", {{0, 0}, {400, 50}}, &list.transform());
    int& n = clicks(b);

    ui.pointerDown({10, 10}, 3);
    frames(1);
    EXPECT_TRUE(b.isPressed());
    // Moves 90 down, past the threshold, so the list takes over the drag and the button lets go of
    // its press.
    ui.pointerMove({10, 100}, 3);
    frames(1);
    EXPECT_FALSE(b.isPressed());
    // Released over the button again, yet without a click, because the press was already given up.
    ui.pointerUp({10, 10}, 3);
    frames(1);
    EXPECT_EQ(n, 0);
    // There is no list:down, because the button took the press. The second drag comes from the
    // release, which happens at a different place from the last move; a release where the last
    // move ended adds none.
    EXPECT_EQ(journal, (Journal{"list:begin", "list:drag", "list:drag", "list:end"}));
}

TEST_F(EventsTest, PointersAreTrackedApartAndCancelEndsADragWithoutAClick) {
    RectTransform& left = element("left", {{0, 0}, {200, 200}});
    left.gameObject().addComponent<Image>();
    left.gameObject().addComponent<Probe>(journal);
    RectTransform& right = element("right", {{600, 0}, {800, 200}});
    right.gameObject().addComponent<Image>();
    right.gameObject().addComponent<Probe>(journal);

    ui.pointerDown({10, 10}, 1);
    ui.pointerDown({610, 10}, 2);
    ui.pointerMove({10, 100}, 1);
    ui.pointerUp({610, 10}, 2);
    // Unlike a release, a cancel names only the pointer. The left element still gets up and end,
    // so it can clean up, but no click.
    ui.pointerCancel(1);
    frames(1);
    EXPECT_EQ(journal, (Journal{"left:down", "right:down", "left:begin", "left:drag", "right:up",
                                "right:click", "left:up", "left:end"}));
}

TEST_F(EventsTest, WindowLearnsAtOnceWhetherAPointerBelongsToTheInterface) {
    image("hud", {{0, 0}, {100, 100}});
    // The return values are checked without running a frame: the caller has to know at once
    // whether to use the pointer for something else.
    EXPECT_TRUE(ui.pointerDown({50, 50}, 0));
    EXPECT_TRUE(ui.pointerMove({500, 500}, 0)) << "the drag started on the interface";
    EXPECT_TRUE(ui.pointerUp({500, 500}, 0));
    // The hold on a pointer ends with its release, so the same id can start afresh elsewhere.
    EXPECT_FALSE(ui.pointerOnUi(0));
    // Nothing lies here, so the pointer stays outside the interface for this whole press, even
    // when it moves over the hud.
    EXPECT_FALSE(ui.pointerDown({500, 500}, 1));
    EXPECT_FALSE(ui.pointerMove({50, 50}, 1)) << "a look drag stays a look drag";
    EXPECT_FALSE(ui.pointerUp({50, 50}, 1));
}

TEST_F(EventsTest, HandlersMayChangeTheInterfaceWhileEventsAreDispatched) {
    Button& close = button("close", {{0, 0}, {100, 100}});
    Button& behind = button("behind", {{0, 0}, {100, 100}});
    // Both buttons share one rect; as first sibling this one is fully covered by the other.
    behind.transform().setSiblingIndex(0);
    int& behindClicks = clicks(behind);
    close.onClick.subscribe([&] {
        // Deactivating takes the button out of hit testing at once. The second tap is already
        // queued by then, so it reaches the button behind only because its target is looked up at
        // dispatch, not when it is queued.
        close.gameObject().setActive(false);
        world->destroy(close.gameObject());
    });
    ui.tap({50, 50});
    ui.tap({50, 50});  // queued in the same frame: reaches the button now uncovered
    frames(2);
    EXPECT_EQ(behindClicks, 1);
    EXPECT_EQ(ui.findButton("close"), nullptr);
}

TEST_F(EventsTest, BotHelpersFindClickAndTapButtonsByName) {
    Button& play = button("PlayBtn", {{500, 300}, {700, 400}});
    int& n = clicks(play);
    EXPECT_EQ(ui.findButton("PlayBtn"), &play);
    // clickButton runs the handlers at once, so the count is checked without a frame. tapButton
    // goes through the pointer queue and needs one.
    EXPECT_TRUE(ui.clickButton("PlayBtn"));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ui.tapButton("PlayBtn"));
    frames(1);
    EXPECT_EQ(n, 2);

    test::LogCapture log;
    // Covers the whole screen, button included. tapButton has to refuse, since a real tap would
    // land on the overlay.
    image("overlay", {{0, 0}, {1280, 720}});
    EXPECT_FALSE(ui.tapButton("PlayBtn"));
    EXPECT_TRUE(log.contains("cannot be tapped"));
    EXPECT_FALSE(ui.clickButton("Missing"));
    EXPECT_TRUE(log.contains("no active button named \"Missing\""));
    play.interactable = false;
    // Fails on the interactable flag and not on the overlay, as the logged reason shows.
    EXPECT_FALSE(ui.clickButton("PlayBtn"));
    EXPECT_TRUE(log.contains("not interactable"));
    // Runs a frame so that a refused tap that had been queued all the same would show in the
    // count.
    frames(1);
    EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace lw
