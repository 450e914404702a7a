/*
 * Checks the order in which a cast searches for an interface. The object's queryCast is asked
 * first and may refuse, name a delegate that replaces the object, or name a chain of further
 * objects to try after it. CSteered returns whatever the test stored, so each path can be set up
 * alone and then combined with nested objects.
 */
#include "core/object/Cast.h"

#include <gtest/gtest.h>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"

namespace kavu {
namespace {

class IRed : public virtual IBase {};
class IBlue : public virtual IBase {};

class CRed : public CObject, public virtual IRed {};
class CBlue : public CObject, public virtual IBlue {};
class CPurple : public CObject, public virtual IRed, public virtual IBlue {};

// An object whose queryCast answer the test sets: refuse, delegate, or name a chain.
class CSteered : public CObject, public virtual IRed {
public:
    // Delegate and chain are filled in even when the answer is a refusal, so the tests can show
    // that a refusal outweighs both.
    bool queryCast(const std::type_info&, IBase** delegate, CCastChainNode** chain) override {
        *delegate = m_delegate;
        *chain = m_chain;
        return m_accept;
    }
    bool m_accept = true;
    IBase* m_delegate = nullptr;
    CCastChainNode* m_chain = nullptr;
};

TEST(CastTest, NullObjectGivesNullInBothForms) {
    EXPECT_EQ(nullptr, cast<IRed>(static_cast<IBase*>(nullptr)));
    EXPECT_EQ(nullptr, castOrThrow<IRed>(static_cast<IBase*>(nullptr)));
    EXPECT_EQ(nullptr, cast<IRed>(static_cast<const IBase*>(nullptr)));
}

TEST(CastTest, DynamicCastFindsEveryInterfaceAndClassWithoutAddingAReference) {
    P<IRed> purple = New<CPurple>();
    IBlue* blue = cast<IBlue>(purple);
    ASSERT_NE(nullptr, blue);
    // IBase is a virtual base, so both interface pointers lead to the same IBase part; compared
    // directly as IRed and IBlue they need not have equal addresses.
    EXPECT_EQ(static_cast<IBase*>(purple.get()), static_cast<IBase*>(blue));
    EXPECT_NE(nullptr, cast<CPurple>(blue));
    EXPECT_NE(nullptr, cast<CObject>(blue));
    // The count is still 1 after several casts: the results are borrowed pointers that stay valid
    // only while purple holds the object.
    EXPECT_EQ(1, cast<CPurple>(blue)->getRefCount());
    EXPECT_EQ(blue, castOrThrow<IBlue>(purple));

    P<IRed> red = New<CRed>();
    EXPECT_EQ(nullptr, cast<IBlue>(red));
    const IBase* constRed = red.get();
    EXPECT_NE(nullptr, cast<IRed>(constRed));
}

TEST(CastTest, RefusalGivesNullEvenForAnImplementedInterface) {
    P<CSteered> steered = New<CSteered>();
    steered->m_accept = false;
    EXPECT_EQ(nullptr, cast<IRed>(steered));
}

TEST(CastTest, DelegateAnswersInsteadOfTheObject) {
    P<CSteered> steered = New<CSteered>();
    P<CRed> red = New<CRed>();
    P<CBlue> blue = New<CBlue>();

    steered->m_delegate = red;
    EXPECT_EQ(static_cast<IRed*>(red), cast<IRed>(steered)) << "the delegate's own interface";
    steered->m_delegate = blue;
    // The steered object implements IRed itself, yet the result is null because a delegate takes
    // its place completely.
    EXPECT_EQ(nullptr, cast<IRed>(steered)) << "the object itself is not tried";
    EXPECT_EQ(static_cast<IBlue*>(blue), cast<IBlue>(steered));
}

TEST(CastTest, ChainIsWalkedAfterTheObjectItself) {
    P<CSteered> steered = New<CSteered>();
    P<CRed> red = New<CRed>();
    P<CBlue> blue = New<CBlue>();
    P<CPurple> purple = New<CPurple>();
    // Built from the tail, since each node stores the address of the next. The nodes are locals,
    // so the chain is usable only within this test.
    CCastChainNode last{purple, 0, nullptr};
    CCastChainNode middle{blue, 0, &last};
    CCastChainNode first{red, 0, &middle};
    steered->m_chain = &first;

    EXPECT_EQ(static_cast<IRed*>(steered), cast<IRed>(steered)) << "the object comes before its chain";
    // The red node has no IBlue and is passed over. The blue node answers before the purple one,
    // which would also fit.
    EXPECT_EQ(static_cast<IBlue*>(blue), cast<IBlue>(steered)) << "the first node that yields wins";
    EXPECT_EQ(static_cast<CPurple*>(purple), cast<CPurple>(steered));
    // Starting at the last node leaves only purple to search, and it implements IBlue without
    // being a CBlue.
    steered->m_chain = &last;
    EXPECT_EQ(nullptr, cast<CBlue>(steered));
}

TEST(CastTest, InnerObjectsOfAChainDoNotDelegateButWalkTheirOwnChains) {
    P<CSteered> outer = New<CSteered>();
    P<CSteered> inner = New<CSteered>();
    P<CBlue> delegated = New<CBlue>();
    P<CPurple> nested = New<CPurple>();

    CCastChainNode innerNode{inner, 0, nullptr};
    outer->m_chain = &innerNode;
    inner->m_delegate = delegated;
    // The inner object is reached through a chain, so its delegate does not count, although that
    // delegate is a CBlue.
    EXPECT_EQ(nullptr, cast<IBlue>(outer)) << "an inner object's delegate is ignored";
    EXPECT_EQ(static_cast<IBlue*>(delegated), cast<IBlue>(inner)) << "but followed at the top level";

    CCastChainNode nestedNode{nested, 0, nullptr};
    inner->m_chain = &nestedNode;
    // The delegate is still set, but the answer comes from the inner object's own chain, so nested
    // chains are followed.
    EXPECT_EQ(static_cast<IBlue*>(nested), cast<IBlue>(outer));

    inner->m_accept = false;
    // The nested node could still answer, but a refusal stops the search before the inner chain is
    // looked at.
    EXPECT_EQ(nullptr, cast<IBlue>(outer)) << "a refusing inner object ends its own branch";
}

}  // namespace
}  // namespace kavu
