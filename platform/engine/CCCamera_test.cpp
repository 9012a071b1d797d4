// Cameras: projections and view matrices against values worked out here,
// projected points, the frustum test, and a colour brush clearing the screen.
#include "engine/CCCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/CCAutoreleasePool.h"
#include "testing/OffscreenGL.h"

using namespace cocos2d;

namespace {

// (P * V) applied to a point, divided by w.
Vec3 CameraTestNdc(const Mat4& m, const Vec3& p) {
    const float x = m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12];
    const float y = m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13];
    const float z = m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14];
    const float w = m.m[3] * p.x + m.m[7] * p.y + m.m[11] * p.z + m.m[15];
    return Vec3(x / w, y / w, z / w);
}

class CameraTest : public ::testing::Test {
protected:
    void TearDown() override {
        Camera::setDefaultViewport(experimental::Viewport{0, 0, 0, 0});
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

}  // namespace

TEST_F(CameraTest, PerspectiveLookAtAndProjectedPoints) {
    Camera* camera = Camera::createPerspective(60.0f, 2.0f, 1.0f, 101.0f);
    ASSERT_NE(camera, nullptr);
    const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    const Mat4& p = camera->getProjectionMatrix();
    EXPECT_NEAR(p.m[0], f / 2.0f, 1e-5);
    EXPECT_NEAR(p.m[5], f, 1e-5);
    EXPECT_NEAR(p.m[10], -102.0f / 100.0f, 1e-5);
    EXPECT_NEAR(p.m[14], -202.0f / 100.0f, 1e-5);
    EXPECT_EQ(p.m[11], -1.0f);

    // From (0, 0, 10) towards the origin: the origin is 10 in front, in the
    // middle of the viewport; (1, 0, 0) lies f / 2 / 10 of the half width right.
    camera->setPosition3D(Vec3(0, 0, 10));
    camera->lookAt(Vec3(0, 0, 0));
    const Mat4 view = camera->getViewMatrix();
    EXPECT_NEAR(view.m[14], -10.0f, 1e-5);
    EXPECT_NEAR(camera->getDepthInView(Mat4()), 10.0f, 1e-5);
    Camera::setDefaultViewport(experimental::Viewport{0, 0, 200, 100});
    const Vec2 centre = camera->projectGL(Vec3(0, 0, 0));
    EXPECT_NEAR(centre.x, 100.0f, 1e-3);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3);
    const Vec3 ndc = CameraTestNdc(camera->getViewProjectionMatrix(), Vec3(1, 2, 0));
    const Vec2 gl = camera->projectGL(Vec3(1, 2, 0));
    EXPECT_NEAR(gl.x, (ndc.x + 1.0f) * 100.0f, 1e-3);
    EXPECT_NEAR(gl.x, 100.0f + f / 2.0f / 10.0f * 100.0f, 1e-3);
    EXPECT_NEAR(gl.y, (ndc.y + 1.0f) * 50.0f, 1e-3);
    // project() counts rows from the top.
    EXPECT_NEAR(camera->project(Vec3(1, 2, 0)).y, 100.0f - gl.y, 1e-3);

    // Turned to look along +x from the origin: a point ahead is visible, one behind is not.
    camera->setPosition3D(Vec3(0, 0, 0));
    camera->lookAt(Vec3(5, 0, 0));
    const AABB ahead{Vec3(9, -1, -1), Vec3(11, 1, 1)};
    const AABB behind{Vec3(-11, -1, -1), Vec3(-9, 1, 1)};
    EXPECT_TRUE(camera->isVisibleInFrustum(&ahead));
    EXPECT_FALSE(camera->isVisibleInFrustum(&behind));
    EXPECT_FALSE(camera->isVisibleInFrustum(nullptr));
    EXPECT_NEAR(camera->getDepthInView([] {
        Mat4 m;
        m.m[12] = 7.0f;
        return m;
    }()), 7.0f, 1e-5);
    // An up vector along the line of sight keeps the orientation.
    const Mat4 before = camera->getViewMatrix();
    camera->lookAt(Vec3(5, 0, 0), Vec3(1, 0, 0));
    EXPECT_EQ(camera->getViewMatrix().m[0], before.m[0]);
}

// A viewport point (rows from the top, depth 0 near .. 1 far) back into the
// world: the centre lies on the line of sight at the near and far planes, and
// any point projects back where it came from.
TEST_F(CameraTest, UnprojectIsTheInverseOfProject) {
    Camera* camera = Camera::createPerspective(60.0f, 2.0f, 1.0f, 101.0f);
    ASSERT_NE(camera, nullptr);
    camera->setPosition3D(Vec3(0, 0, 10));
    camera->lookAt(Vec3(0, 0, 0));
    Camera::setDefaultViewport(experimental::Viewport{0, 0, 200, 100});
    const Vec3 nearCentre = camera->unproject(Vec3(100, 50, 0));
    EXPECT_NEAR(nearCentre.x, 0.0f, 1e-3);
    EXPECT_NEAR(nearCentre.y, 0.0f, 1e-3);
    EXPECT_NEAR(nearCentre.z, 9.0f, 1e-3);
    EXPECT_NEAR(camera->unproject(Vec3(100, 50, 1)).z, -91.0f, 0.05);
    for (const Vec3& p : {Vec3(150, 20, 0.5f), Vec3(3, 97, 0.9f), Vec3(60, 60, 0.1f)}) {
        const Vec2 back = camera->project(camera->unproject(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // The form with a viewport of its own; an empty one gives the origin.
    const Vec3 src(50, 25, 0);
    Vec3 dst(9, 9, 9);
    camera->unproject(Size(100, 50), &src, &dst);
    EXPECT_NEAR(dst.x, 0.0f, 1e-3);
    EXPECT_NEAR(dst.z, 9.0f, 1e-3);
    camera->unproject(Size(0, 50), &src, &dst);
    EXPECT_EQ(dst.x + dst.y + dst.z, 0.0f);
}

TEST_F(CameraTest, OrthographicBoxAndDegenerateVolumes) {
    Camera* camera = Camera::createOrthographic(200.0f, 100.0f, -10.0f, 10.0f);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getType(), Camera::Type::ORTHOGRAPHIC);
    Camera::setDefaultViewport(experimental::Viewport{0, 0, 400, 200});
    const Vec2 gl = camera->projectGL(Vec3(50, 25, 0));
    EXPECT_NEAR(gl.x, 100.0f, 1e-3);
    EXPECT_NEAR(gl.y, 50.0f, 1e-3);
    EXPECT_EQ(Camera::createOrthographic(0.0f, 1.0f, 0.0f, 1.0f), nullptr);
    EXPECT_EQ(Camera::createPerspective(180.0f, 1.0f, 1.0f, 2.0f), nullptr);
    EXPECT_EQ(Camera::createPerspective(NAN, 1.0f, 1.0f, 2.0f), nullptr);
    camera->setDepth(static_cast<int8_t>(300));
    EXPECT_EQ(camera->getDepth(), 44);
}

// A colour brush clears the frame to its colour; a none brush leaves it.
TEST_F(CameraTest, ColourBrushClearsToItsColour) {
    zrtest::OffscreenGL gl(16, 16);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    Camera* camera = Camera::create();
    camera->setBackgroundBrush(CameraBackgroundBrush::createColorBrush(Color4F(0.0f, 1.0f, 0.0f, 1.0f), 1.0f));
    EXPECT_TRUE(camera->isBrushValid());
    zrtest::PixelImage img = gl.render([&](Renderer*) { camera->clearBackground(); });
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B(0, 255, 0, 255), 1));
    camera->setBackgroundBrush(CameraBackgroundBrush::createNoneBrush());
    img = gl.render([&](Renderer*) { camera->clearBackground(); }, Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(8, 8), Color4B(0, 0, 255, 255), 1));
    CameraBackgroundSkyBoxBrush* sky = CameraBackgroundBrush::createSkyboxBrush("a", "b", "c", "d", "e", "f");
    EXPECT_EQ(sky->getFacePaths()[5], "f");
    EXPECT_EQ(CameraBackgroundBrush::createDepthBrush()->getDepth(), 1.0f);
}
