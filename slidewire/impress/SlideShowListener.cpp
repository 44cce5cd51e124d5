#include "slidewire/impress/SlideShowListener.h"

#include "framework/system/MessageLink.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/presentation/EffectNodeType.hpp>

using namespace css;

CSlideShowListener::CSlideShowListener(const CMessageLink* loopLink, Handlers handlers)
    : m_loopLink(loopLink), m_handlers(std::move(handlers))
{
}

void CSlideShowListener::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loopLink = nullptr;
}

void CSlideShowListener::Post(const std::function<void()>& handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_loopLink != nullptr && handler)
        m_loopLink->PostCall([handler](IMessageReceiver&) { handler(); });
}

bool CSlideShowListener::IsClickedEffect(const uno::Reference<animations::XAnimationNode>& node)
{
    if (!node.is())
        return false;
    const uno::Sequence<beans::NamedValue> data = node->getUserData();
    for (const beans::NamedValue& value : data) {
        sal_Int16 type = 0;
        if (value.Name == "node-type" && (value.Value >>= type))
            return type == presentation::EffectNodeType::ON_CLICK;
    }
    return false;
}

void CSlideShowListener::beginEvent(const uno::Reference<animations::XAnimationNode>& node)
{
    try {
        if (IsClickedEffect(node))
            Post(m_handlers.BuildRun);
    } catch (const uno::Exception&) {
        // A node the office no longer has: no build to report.
    }
}

void CSlideShowListener::endEvent(const uno::Reference<animations::XAnimationNode>&) {}

void CSlideShowListener::repeat(const uno::Reference<animations::XAnimationNode>&, sal_Int32) {}

void CSlideShowListener::paused() {}

void CSlideShowListener::resumed() {}

void CSlideShowListener::slideTransitionStarted()
{
    Post(m_handlers.SlideShown);
}

void CSlideShowListener::slideTransitionEnded() {}

void CSlideShowListener::slideAnimationsEnded() {}

void CSlideShowListener::slideEnded(sal_Bool) {}

void CSlideShowListener::hyperLinkClicked(const rtl::OUString&) {}

void CSlideShowListener::disposing(const lang::EventObject&) {}
