#pragma once

#include <com/sun/star/presentation/XSlideShowListener.hpp>
#include <cppuhelper/implbase1.hxx>

#include <functional>
#include <mutex>

class CMessageLink;

// Listens to a running show's controller. The office calls it on the UNO
// bridge's threads; it posts what it hears to the thread that owns the loop
// context, where the adapter fires the add-ins' events, as a presentation
// program fires them on its user-interface thread. Detach stops the posting
// for good before the context goes.
class CSlideShowListener final : public cppu::WeakImplHelper1<css::presentation::XSlideShowListener>
{
public:
    struct Handlers
    {
        std::function<void()> SlideShown;
        std::function<void()> BuildRun;
    };

    CSlideShowListener(const CMessageLink* loopLink, Handlers handlers);

    // Called on the loop thread before the loop context is destroyed.
    void Detach();

    // Whether a node that began is one step of the slide's main sequence
    // started by a click: the build the object model reports. Approximate:
    // the office reports every animation node, and effects that start with
    // or after a clicked one are not builds of their own.
    static bool IsClickedEffect(const css::uno::Reference<css::animations::XAnimationNode>& node);

    void SAL_CALL beginEvent(const css::uno::Reference<css::animations::XAnimationNode>& node) override;
    void SAL_CALL endEvent(const css::uno::Reference<css::animations::XAnimationNode>& node) override;
    void SAL_CALL repeat(const css::uno::Reference<css::animations::XAnimationNode>& node, sal_Int32 count) override;
    void SAL_CALL paused() override;
    void SAL_CALL resumed() override;
    void SAL_CALL slideTransitionStarted() override;
    void SAL_CALL slideTransitionEnded() override;
    void SAL_CALL slideAnimationsEnded() override;
    void SAL_CALL slideEnded(sal_Bool reverse) override;
    void SAL_CALL hyperLinkClicked(const rtl::OUString& hyperLink) override;
    void SAL_CALL disposing(const css::lang::EventObject& source) override;

private:
    void Post(const std::function<void()>& handler);

    std::mutex m_mutex;
    const CMessageLink* m_loopLink; // guarded by m_mutex; null once detached
    Handlers m_handlers;
};
