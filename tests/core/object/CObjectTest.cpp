/*
 * Checks the texts objects give about themselves and the errors raised by failed casts. The small
 * types live in a named namespace because their qualified names appear in the expected strings.
 * CRefusing lets a test steer queryCast, so one loop can drive castOrThrow through several ways of
 * failing and compare the message each time.
 */
#include "core/object/CObject.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors/CCastError.h"
#include "core/object/Cast.h"
#include "core/object/New.h"
#include "core/object/TypeName.h"
#include "core/text/String.h"
#include "tests/support/StringText.h"

namespace kavu {

using test::narrow;

// Named, so the type names in the expectations are stable.
namespace objecttest {

class IShape : public virtual IBase {};
class IColour : public virtual IBase {};
class CPlain : public CObject, public virtual IShape {};
template <class T>
class TBox : public CObject {};
class CNamed : public CObject {
public:
    String toString() const override { return String("named"); }
};

// Refuses every cast, or hands every cast to a delegate.
class CRefusing : public CObject, public virtual IShape {
public:
    // Returning false refuses the cast outright. Returning true with a null delegate lets the
    // object itself be tried, while a delegate is tried in its place. The chain argument is left
    // untouched.
    bool queryCast(const std::type_info&, IBase** delegate, CCastChainNode**) override {
        *delegate = m_delegate;
        return m_accept;
    }
    bool m_accept = false;
    IBase* m_delegate = nullptr;
};

TEST(CObjectTest, DefaultDescriptionIsTheRunTimeClassName) {
    P<IShape> plain = New<CPlain>();
    EXPECT_EQ("class kavu::objecttest::CPlain object", narrow(plain->toString()));
    EXPECT_EQ("class kavu::objecttest::TBox<int> object", narrow(New<TBox<int>>()->toString()));
    // The call goes through the base interface, so it shows that the override is reached by
    // virtual dispatch.
    EXPECT_EQ("named", narrow(static_cast<IBase*>(New<CNamed>())->toString()));
}

TEST(TypeNameTest, NamesAreDemangledOnceAndKeptForTheProcess) {
    EXPECT_STREQ("class kavu::objecttest::IShape", typeName(typeid(IShape)));
    EXPECT_STREQ("class kavu::objecttest::TBox<kavu::objecttest::CPlain>", typeName(typeid(TBox<CPlain>)));
    EXPECT_STREQ("int", typeName(typeid(int)));
    // Comparing the returned pointers, not the text, shows that a second call yields the stored
    // name instead of a new copy.
    EXPECT_EQ(typeName(typeid(CPlain)), typeName(typeid(CPlain)));
    EXPECT_EQ(objectDescription(typeid(CPlain)), objectDescription(typeid(CPlain)));
}

TEST(CastOrThrowTest, EveryFailingRouteRaisesACastErrorNamingObjectAndTarget) {
    P<CRefusing> refusing = New<CRefusing>();
    P<CPlain> plain = New<CPlain>();
    struct Case {
        const char* route;
        bool accept;
        IBase* delegate;
        IBase* object;
    };
    // None of the objects or delegates implements IColour, so each row must fail, but for a
    // different reason.
    const Case cases[] = {
        {"refused", false, nullptr, refusing},
        {"delegate without the interface", true, plain, refusing},
        {"neither the object nor a chain", true, nullptr, plain},
    };
    for (const Case& c : cases) {
        refusing->m_accept = c.accept;
        refusing->m_delegate = c.delegate;
        EXPECT_EQ(nullptr, cast<IColour>(c.object)) << c.route;
        try {
            castOrThrow<IColour>(c.object);
            ADD_FAILURE() << c.route << ": no error";
        } catch (const CCastError& error) {
            EXPECT_EQ("Cast error", narrow(error.getTitle())) << c.route;
            // The dereferenced pointer gives the run-time type of the object that was asked. In
            // the delegate row the message therefore names CRefusing, not the CPlain that was
            // tried for it.
            EXPECT_EQ(std::string("Error casting a '") + typeName(typeid(*c.object)) +
                          "' object to 'class kavu::objecttest::IColour'.",
                      narrow(error.getDescription()))
                << c.route;
        }
    }
    // With the delegate cleared and casts accepted, the same object must succeed for the interface
    // it does implement.
    refusing->m_delegate = nullptr;
    refusing->m_accept = true;
    EXPECT_EQ(static_cast<IShape*>(refusing), castOrThrow<IShape>(refusing));
}

}  // namespace objecttest
}  // namespace kavu
