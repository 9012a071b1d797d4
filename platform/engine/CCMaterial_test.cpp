// Materials read from a properties fixture: techniques, passes, their program
// states' values and render settings; refused shader names; clones; parents.
#include "engine/CCMaterial.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCGLProgram.h"
#include "engine/CCProperties.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

// Binary mode keeps the line ends as written, and the stream closes on return, so the file is
// complete before anything reads it.
void MaterialTestWrite(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// One material with two techniques: the first has a named pass with defines and uniforms, the
// second a nameless pass followed by a named one. Render settings appear at material level and at
// pass level, so a mix-up between the two would show.
const char* const kMaterialTestText = R"(
material demo
{
    renderState
    {
        blend = true
    }
    technique plain
    {
        pass first
        {
            shader
            {
                vertexShader = s.vert
                fragmentShader = s.frag
                defines = USE_A;USE_B
                u_tint = 1, 0.5, 0, 1
                u_gray = 0.25
            }
            renderState
            {
                depthTest = false
            }
        }
    }
    technique other
    {
        pass
        {
            shader
            {
                vertexShader = s.vert
                fragmentShader = s.frag
            }
        }
        pass second
        {
            shader
            {
                vertexShader = s.vert
                fragmentShader = s.frag
                u_offset = 2, 3
            }
        }
    }
}
)";

// Gives a test a folder holding the two shader files the fixture names. They lie beside the
// material file because shader names are looked up there.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        MaterialTestWrite(dir.path() + "/s.vert", "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n");
        MaterialTestWrite(dir.path() + "/s.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
    }
    // The create functions leave their objects to the autorelease pool; clearing it here frees
    // them before the next test, while dir still exists.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
    zrtest::TempDir dir{"material"};
};

}  // namespace

// Follows one material from file to clone to destruction. The steps build on each other: the
// technique chosen midway is the one the clone has to carry over.
TEST_F(MaterialTest, TwoTechniquesFromAPropertiesFile) {
    MaterialTestWrite(dir.path() + "/m.material", kMaterialTestText);
    Material* m = Material::createWithFilename(dir.path() + "/m.material");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getName(), "demo");
    ASSERT_EQ(m->getTechniqueCount(), 2);
    EXPECT_EQ(m->getTechnique(), m->getTechniqueByIndex(0));
    EXPECT_EQ(m->getTechniqueByIndex(0)->getName(), "plain");
    EXPECT_EQ(m->getTechniqueByName("other"), m->getTechniqueByIndex(1));
    // Two techniques make 0 and 1 valid, so 2 and -1 are the nearest indexes outside.
    EXPECT_EQ(m->getTechniqueByIndex(2), nullptr);
    EXPECT_EQ(m->getTechniqueByIndex(-1), nullptr);
    ASSERT_NE(m->getStateBlock()->getState("blend"), nullptr);
    EXPECT_EQ(*m->getStateBlock()->getState("blend"), "true");

    Technique* plain = m->getTechniqueByName("plain");
    ASSERT_EQ(plain->getPassCount(), 1);
    Pass* first = plain->getPassByIndex(0);
    EXPECT_EQ(first->getName(), "first");
    EXPECT_EQ(*first->getStateBlock()->getState("depthTest"), "false");
    GLProgramState* state = first->getGLProgramState();
    ASSERT_NE(state, nullptr);
    // The vector is used again for later lookups, so a shorter value has to replace a longer one:
    // u_gray must leave one number, not four.
    std::vector<float> v;
    ASSERT_TRUE(state->getUniformValue("u_tint", v));
    EXPECT_EQ(v, (std::vector<float>{1.0f, 0.5f, 0.0f, 1.0f}));
    ASSERT_TRUE(state->getUniformValue("u_gray", v));
    EXPECT_EQ(v, std::vector<float>{0.25f});
    // defines stands among the uniforms in the text but must not become a uniform value.
    EXPECT_FALSE(state->getUniformValue("defines", v));
    Technique* other = m->getTechniqueByName("other");
    ASSERT_EQ(other->getPassCount(), 2);
    ASSERT_TRUE(other->getPassByIndex(1)->getGLProgramState()->getUniformValue("u_offset", v));
    EXPECT_EQ(v, (std::vector<float>{2.0f, 3.0f}));
    // The chain is first, plain, m: without a limit it ends at m, and with m as the limit it stops
    // one step earlier.
    EXPECT_EQ(first->getTopmost(nullptr), m);
    EXPECT_EQ(first->getTopmost(m), plain);
    m->setTechnique("other");
    EXPECT_EQ(m->getTechnique(), other);
    m->setTechnique("none");
    EXPECT_EQ(m->getTechnique(), other);

    // A clone has techniques and passes of its own with the same values.
    Material* copy = m->clone();
    ASSERT_EQ(copy->getTechniqueCount(), 2);
    EXPECT_NE(copy->getTechniqueByIndex(0), plain);
    EXPECT_EQ(copy->getTechnique()->getName(), "other");
    EXPECT_EQ(copy->getTechniqueByIndex(0)->getPassByIndex(0)->getHash(), first->getHash());
    ASSERT_TRUE(copy->getTechniqueByIndex(0)->getPassByIndex(0)->getGLProgramState()->getUniformValue("u_gray", v));

    // The same from the properties tree of the file's material.
    std::unique_ptr<Properties> tree(Properties::createNonRefCounted(dir.path() + "/m.material#demo"));
    ASSERT_NE(tree, nullptr);
    Material* fromTree = Material::createWithProperties(tree.get());
    ASSERT_NE(fromTree, nullptr);
    EXPECT_EQ(fromTree->getTechniqueCount(), 2);
    EXPECT_EQ(Material::createWithProperties(nullptr), nullptr);

    // A technique kept after its material has gone has no parent.
    plain->retain();
    // This destroys the material, so m must not be used below; plain lives on through the retain
    // above until its release.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(plain->getTopmost(nullptr), plain);
    plain->release();
}

TEST_F(MaterialTest, RefusedAndMissingFilesMakeNoMaterial) {
    std::string text = kMaterialTestText;
    // 21 is the length of the replaced text. The first of three vertexShader lines changes, so one
    // refused pass is enough to lose the whole material.
    text.replace(text.find("vertexShader = s.vert"), 21, "vertexShader = ../s.vert");
    MaterialTestWrite(dir.path() + "/up.material", text);
    EXPECT_EQ(Material::createWithFilename(dir.path() + "/up.material"), nullptr);
    EXPECT_EQ(Material::createWithFilename(dir.path() + "/none.material"), nullptr);
    MaterialTestWrite(dir.path() + "/empty.material", "other { }\n");
    EXPECT_EQ(Material::createWithFilename(dir.path() + "/empty.material"), nullptr);
    // From a program state: one technique of one pass.
    auto* program = new GLProgram();
    program->initWithByteArrays("void main() {}", "void main() {}");
    Material* m = Material::createWithGLStateProgram(GLProgramState::create(program));
    // Gives up the reference that new made; from here the program lives through the state that
    // uses it.
    program->release();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->getTechniqueCount(), 1);
    EXPECT_EQ(m->getTechnique()->getPassCount(), 1);
    EXPECT_EQ(Material::createWithGLStateProgram(nullptr), nullptr);
}
