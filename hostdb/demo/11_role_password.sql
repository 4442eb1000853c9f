-- The password of the database role that the library enables when it
-- connects by itself: taken from the psql variable role_password (and
-- role_name, default TALVO_USER) when the demo script passes one; only its
-- digest is stored.
\if :{?role_password}
\if :{?role_name}
\else
\set role_name TALVO_USER
\endif
INSERT INTO oracle.role_password (role_name, password_sha256)
VALUES (upper(:'role_name'), encode(sha256(convert_to(:'role_password', 'UTF8')), 'hex'));
\endif
