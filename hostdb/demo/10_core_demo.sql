-- Demo companies: head company 1 with active branches 2 and 3 and the
-- inactive branch 4; head company 5 on its own, a natural person. Company 1
-- lists itself as a branch, as the host does for a head office.
INSERT INTO talvo_fis.empresa (codigo_empresa, razao_social, tipo_pessoa) VALUES
    (1, 'Comercial Horizonte Ltda', 'J'),
    (2, 'Comercial Horizonte Ltda - Filial Campinas', 'J'),
    (3, 'Comercial Horizonte Ltda - Filial Santos', 'J'),
    (4, 'Comercial Horizonte Ltda - Filial Sorocaba', 'J'),
    (5, 'João Batista de Araújo', 'F');

INSERT INTO talvo_fis.filial (codigo_empresa, codigo_empresa_filial, ativo) VALUES
    (1, 1, 1),
    (1, 2, 1),
    (1, 3, 1),
    (1, 4, 0);

